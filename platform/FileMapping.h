#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/File.h"

namespace varnel {

// Views start at multiples of this, as on the platform the readers were made for.
inline constexpr uint64_t kAllocationGranularity = 65536;

constexpr uint64_t AlignDown(uint64_t value, uint64_t alignment) { return value - value % alignment; }

// A read view of part of a mapped file, unmapped when this object goes.
class MappedView {
 public:
  MappedView() = default;
  ~MappedView();
  MappedView(MappedView&& other) noexcept;
  MappedView& operator=(MappedView&& other) noexcept;
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  const unsigned char* Data() const { return data_; }
  size_t Length() const { return length_; }
  explicit operator bool() const { return data_ != nullptr; }
  void Unmap();

 private:
  friend class FileMapping;
  MappedView(const unsigned char* data, size_t length) : data_(data), length_(length) {}
  const unsigned char* data_ = nullptr;
  size_t length_ = 0;
};

// A read-only mapping of a whole open file. The file's size is fixed when the
// mapping is made; views must lie wholly inside it.
// One thread at a time per mapping, but views may be used on any thread.
class FileMapping {
 public:
  static std::optional<FileMapping> Create(const File& file);

  uint64_t Size() const { return size_; }
  // An empty view when offset is not a multiple of kAllocationGranularity, when
  // the range leaves the file, or when the system refuses.
  MappedView Map(uint64_t offset, size_t length) const;

 private:
  FileMapping(std::shared_ptr<File> file, uint64_t size) : file_(std::move(file)), size_(size) {}
  std::shared_ptr<File> file_;  // a duplicate descriptor, so the mapping outlives a Close
  uint64_t size_ = 0;
};

}  // namespace varnel
