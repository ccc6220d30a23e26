#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Dib.h"

namespace varnel {

// The edit work buffer and its header: every decoded picture lands here
// before it is stored in the camera slots, and the image editor works on it.
// Owned by the player view; the display thread writes it while playing.
class PictureBuffer {
 public:
  static constexpr size_t kBytes = 2'359'296;

  PictureBuffer() : pixels_(std::make_unique<uint8_t[]>(kBytes)) {}
  uint8_t* Pixels() { return pixels_.get(); }
  const uint8_t* Pixels() const { return pixels_.get(); }
  BITMAPINFO& Info() { return info_; }
  const BITMAPINFO& Info() const { return info_; }

 private:
  std::unique_ptr<uint8_t[]> pixels_;
  BITMAPINFO info_{};
};

}  // namespace varnel
