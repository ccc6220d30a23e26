#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/ScreenLayout.h"
#include "platform/Dib.h"
#include "platform/PixelBuffer.h"
#include "records/RecTime.h"

namespace varnel {

// Pixel bytes a camera slot holds from the start (720 x 600 at 32 bits):
// it grows for a larger picture, up to kMaxPictureBytes.
inline constexpr size_t kSlotBytes = 1'728'000;

// The latest picture of one camera.
struct PictureSlot {
  uint8_t slotNumber = 0;
  uint8_t hasPicture = 0;  // titles and times are drawn only for a stored picture
  std::u16string title;    // "Camera %02d" of slotNumber + 1
  RecTime time{};
  BITMAPINFO info{};
  // A block-stream picture held top-down: the cell cuts off the edges it
  // would cut off the same picture held bottom-up, as the decoder once gave it.
  bool cropsAsBottomUp = false;
  // A picture decoded smaller than it is, 2^halvings times each way: its
  // cells show the part of the whole picture (wholeWidth x wholeHeight)
  // they show of it decoded whole.
  int halvings = 0;
  int32_t wholeWidth = 0;
  int32_t wholeHeight = 0;
  PixelBuffer pixels;  // kSlotBytes or more, or none once the display is released
};

using PictureSlots = std::array<PictureSlot, kCameraSlots>;

// Bytes the rows of a described picture occupy (rows x padded row length):
// nothing unless it is an uncompressed 24- or 32-bit picture of a sane size.
// This, not biSizeImage, is what is copied: a stored part keeps the whole
// picture's biSizeImage.
std::optional<size_t> PictureBytes(const BITMAPINFO& info);

// The slot's header as it is after construction: 720 x 480, 24 bits.
BITMAPINFO InitialSlotInfo();

}  // namespace varnel
