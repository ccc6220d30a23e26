#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace varnel {

// The largest picture side any buffer grows to. No recorder writes more; a
// damaged header asking for more is refused before anything is allocated,
// so that the resident size stays bounded whatever a file says.
inline constexpr int32_t kMaxPictureSide = 2048;
// The bytes of the largest picture at 32 bits.
inline constexpr size_t kMaxPictureBytes = size_t{kMaxPictureSide} * kMaxPictureSide * 4;

// Pixels of one picture at a time, grown when a larger picture comes and kept
// otherwise: playback reallocates only while the pictures still grow.
//
// A buffer may start as a reader of bytes it shares with others (Shared):
// pictures that are all alike until written (the grey of the many camera
// slots without a picture) then cost their bytes once. The first Reserve or
// writable Data() gives it bytes of its own, starting with a copy of the
// first `kept` shared bytes (of those it reserves: the bytes beyond are
// neither described nor read until written).
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(size_t bytes) : pixels_(std::make_unique_for_overwrite<uint8_t[]>(bytes)), capacity_(bytes) {}

  // Reads bytes (capacity of them) until it is written; each sharer holds a
  // reference. kept: the shared bytes that mean something.
  static PixelBuffer Shared(std::shared_ptr<uint8_t[]> bytes, size_t capacity, size_t kept) {
    PixelBuffer b;
    if (!bytes) return b;
    b.shared_ = std::move(bytes);
    b.capacity_ = capacity;
    b.kept_ = std::min(kept, capacity);
    return b;
  }

  // Room for bytes, of its own; the bytes held are kept (of shared ones,
  // those of the first `kept` it reserves). False (and the
  // buffer as it was) beyond kMaxPictureBytes or when memory runs out.
  bool Reserve(size_t bytes) {
    if (bytes <= capacity_ && !shared_) return true;
    if (bytes > kMaxPictureBytes && bytes > capacity_) return false;
    const size_t size = std::max(bytes, capacity_);
    std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[size]);
    if (!larger) return false;
    const size_t held = shared_ ? std::min(kept_, bytes) : capacity_;
    if (held) std::memcpy(larger.get(), Data(std::as_const(*this)), held);
    pixels_ = std::move(larger);
    shared_.reset();
    capacity_ = size;
    return true;
  }

  // Writable bytes: a shared buffer takes its own first (null when memory runs out).
  uint8_t* Data() { return shared_ && !Reserve(capacity_) ? nullptr : pixels_.get(); }
  const uint8_t* Data() const { return Data(*this); }
  size_t Capacity() const { return capacity_; }
  bool IsShared() const { return shared_ != nullptr; }
  explicit operator bool() const { return pixels_ != nullptr || shared_ != nullptr; }

 private:
  static const uint8_t* Data(const PixelBuffer& b) { return b.shared_ ? b.shared_.get() : b.pixels_.get(); }

  std::unique_ptr<uint8_t[]> pixels_;
  std::shared_ptr<uint8_t[]> shared_;
  size_t capacity_ = 0;
  size_t kept_ = 0;  // of the shared bytes
};

}  // namespace varnel
