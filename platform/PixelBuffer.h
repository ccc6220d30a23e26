#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace varnel {

// The largest picture side any buffer grows to. No recorder writes more; a
// damaged header asking for more is refused before anything is allocated,
// so that the resident size stays bounded whatever a file says.
inline constexpr int32_t kMaxPictureSide = 2048;
// The bytes of the largest picture at 32 bits.
inline constexpr size_t kMaxPictureBytes = size_t{kMaxPictureSide} * kMaxPictureSide * 4;

// Pixels of one picture at a time, grown when a larger picture comes and kept
// otherwise: playback reallocates only while the pictures still grow.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(size_t bytes) : pixels_(std::make_unique_for_overwrite<uint8_t[]>(bytes)), capacity_(bytes) {}

  // Room for bytes; the bytes held are kept. False (and the buffer as it was)
  // beyond kMaxPictureBytes or when memory runs out.
  bool Reserve(size_t bytes) {
    if (bytes <= capacity_) return true;
    if (bytes > kMaxPictureBytes) return false;
    std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[bytes]);
    if (!larger) return false;
    if (capacity_) std::memcpy(larger.get(), pixels_.get(), capacity_);
    pixels_ = std::move(larger);
    capacity_ = bytes;
    return true;
  }

  uint8_t* Data() { return pixels_.get(); }
  const uint8_t* Data() const { return pixels_.get(); }
  size_t Capacity() const { return capacity_; }
  explicit operator bool() const { return pixels_ != nullptr; }

 private:
  std::unique_ptr<uint8_t[]> pixels_;
  size_t capacity_ = 0;
};

}  // namespace varnel
