/*
 * Declares an in-memory stream that lives on the heap and is destroyed through its reference
 * count.
 */
#pragma once
#include <string>
#include <string_view>

#include "platform/com/Persist.h"
#include "platform/com/RefCount.h"

namespace varnel {

// A stream over bytes in memory, read from the start after it is made.
class MemoryStream final : public IStream {
 public:
  // The caller owns the first reference and ends it with Release; the private destructor rules out
  // stack objects and a plain delete from outside.
  static MemoryStream* Create(std::string bytes = {}) { return new MemoryStream(std::move(bytes)); }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  uint32_t AddRef() override { return refs_.AddRef(); }
  uint32_t Release() override;
  HRESULT Read(void* buffer, uint32_t bytes, uint32_t* done) override;
  HRESULT Write(const void* buffer, uint32_t bytes, uint32_t* done) override;

  const std::string& Bytes() const { return bytes_; }
  // Needed between writing and reading back, as Write leaves the position after the last byte
  // written.
  void Rewind() { position_ = 0; }

 private:
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
  ~MemoryStream() = default;
  RefCount refs_;
  std::string bytes_;
  size_t position_ = 0;
};

}  // namespace varnel
