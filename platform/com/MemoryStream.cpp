/*
 * Implements a reference-counted byte stream in which reads and writes share one position.
 */
#include "platform/com/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace varnel {

HRESULT MemoryStream::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStream) {
    *object = static_cast<IStream*>(this);
    // The pointer handed out carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

uint32_t MemoryStream::Release() {
  uint32_t left = refs_.Release();
  if (left == 0) delete this;
  return left;
}

HRESULT MemoryStream::Read(void* buffer, uint32_t bytes, uint32_t* done) {
  if (!buffer && bytes) return E_POINTER;
  // The position never passes the end, so the subtraction cannot wrap. With 10 bytes, position 8
  // and 4 asked for, n is 2 and the result is S_FALSE.
  const size_t n = std::min<size_t>(bytes, bytes_.size() - position_);
  if (n) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  if (done) *done = static_cast<uint32_t>(n);
  return n == bytes ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* buffer, uint32_t bytes, uint32_t* done) {
  if (!buffer && bytes) return E_POINTER;
  // Bytes already there are overwritten; the string grows only for the part beyond its end.
  if (position_ + bytes > bytes_.size()) bytes_.resize(position_ + bytes);
  if (bytes) std::memcpy(bytes_.data() + position_, buffer, bytes);
  position_ += bytes;
  if (done) *done = bytes;
  return S_OK;
}

}  // namespace varnel
