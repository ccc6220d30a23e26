#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Dib.h"
#include "platform/PixelBuffer.h"

namespace varnel {

// The edit work buffer and its header: every decoded picture lands here
// before it is stored in the camera slots, and the image editor works on it.
// It holds a recorder picture from the start and grows for a larger
// block-stream picture, up to kMaxPictureBytes.
// Owned by the player view; the display thread writes it while playing.
class PictureBuffer {
 public:
  // Bytes held from the start: the largest recorder picture.
  static constexpr size_t kBytes = 2'359'296;

  PictureBuffer() : pixels_(kBytes) {}
  uint8_t* Pixels() { return pixels_.Data(); }
  const uint8_t* Pixels() const { return pixels_.Data(); }
  size_t Capacity() const { return pixels_.Capacity(); }
  PixelBuffer& Buffer() { return pixels_; }
  BITMAPINFO& Info() { return info_; }
  const BITMAPINFO& Info() const { return info_; }

 private:
  PixelBuffer pixels_;
  BITMAPINFO info_{};
};

}  // namespace varnel
