/*
 * Maps ranges of an open file into memory for reading. Create takes its own duplicate of the
 * descriptor and the size at that moment; Map checks a range against that size and hands out a
 * view that unmaps itself when it goes.
 */
#include "platform/FileMapping.h"

#include <sys/mman.h>

#include <utility>

namespace varnel {

MappedView::~MappedView() { Unmap(); }

MappedView::MappedView(MappedView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), length_(std::exchange(other.length_, 0)) {}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

void MappedView::Unmap() {
  if (data_) ::munmap(const_cast<unsigned char*>(data_), length_);
  data_ = nullptr;
  length_ = 0;
}

std::optional<FileMapping> FileMapping::Create(const File& file) {
  if (!file.IsOpen()) return std::nullopt;
  const auto size = file.Size();
  // mmap refuses a length of zero, so an empty file gets no mapping.
  if (!size || *size == 0) return std::nullopt;
  auto duplicate = file.Duplicate();
  if (!duplicate) return std::nullopt;
  return FileMapping(std::make_shared<File>(std::move(*duplicate)), *size);
}

MappedView FileMapping::Map(uint64_t offset, size_t length) const {
  if (length == 0 || offset % kAllocationGranularity != 0) return {};
  // Subtracting, rather than adding offset and length, keeps a huge length from wrapping around
  // and passing the test.
  if (offset > size_ || length > size_ - offset) return {};
  void* at = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file_->Descriptor(), static_cast<off_t>(offset));
  if (at == MAP_FAILED) return {};
  return MappedView(static_cast<const unsigned char*>(at), length);
}

}  // namespace varnel
