#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "display/FrameRenderer.h"
#include "display/PictureSlot.h"
#include "platform/Dib.h"
#include "platform/ui/Geometry.h"

namespace varnel {

// One camera's cell picture of a split recorder picture, reduced on the
// thread that decoded it: exactly what drawing the cell would have made of
// the stored part, so the display thread only copies it into place.
struct PreparedCell {
  int camera = -1;
  int32_t width = 0;  // the cell's
  int32_t height = 0;
  int32_t partWidth = 0;  // the stored part it was made from (biWidth, biHeight)
  int32_t partHeight = 0;
  std::unique_ptr<uint8_t[]> pixels{new uint8_t[kSlotBytes]};  // top-down, 32 bits, width * 4 a row
};

// The cells of one decoded picture. The display thread fills cellSizes as
// it hands the record to a decoder; the decoding thread then fills cells.
class CellPreparation final : public DecodedPictureWork {
 public:
  // The size of each camera's cell at hand-over; empty for a camera in no cell.
  std::array<SIZE, kCameraSlots> cellSizes{};
  std::array<PreparedCell, 4> cells;
  int count = 0;
  // The decoding thread's: the halvings a channel picture was decoded at (0:
  // whole) and its JPEG's bytes (after the block's header in the record).
  int halvings = 0;
  int32_t sourceBytes = 0;
  int32_t wholeWidth = 0;  // the picture's own size, when halved
  int32_t wholeHeight = 0;
  // A recorder picture decoded halvings times smaller: its camera code, read
  // from its top rows decoded whole.
  int cameraCode = -1;

  // The prepared picture of camera for a cell of width x height showing the
  // stored part described by slotInfo, or null.
  const PreparedCell* Find(int camera, int32_t width, int32_t height, const BITMAPINFO& slotInfo) const;
};

// Reduces the parts of a decoded recorder picture (record: header at 0) to
// their cells' sizes. Pictures or parts that drawing would not reduce in
// place (an enlargement, a bottom-up picture) are left to the display thread.
// Any thread: reads only its arguments.
void PrepareCells(CellPreparation& work, const uint8_t* record, int32_t size, const BITMAPINFO& info,
                  const uint8_t* pixels, size_t pixelBytes);

// The same for a whole block-stream channel picture stored as it is (a
// top-down 32-bit picture, shown with its crop counted as for a bottom-up
// one) in camera channel's slot.
void PrepareChannelCell(CellPreparation& work, int channel, const BITMAPINFO& info, const uint8_t* pixels,
                        size_t pixelBytes);

// How many times (0..3) a channel picture of width x height may be halved
// and still fill cell with every pixel it shows: the smallest decode that the
// cell's reduction starts from. 0 for a camera in no cell.
int ChannelHalvings(const SIZE& cell, int32_t width, int32_t height);

// The halvings a recorder picture was decoded at, by the size decoded (info):
// fewer than asked where its codestream had fewer levels.
int DecodedHalvings(const CellPreparation& work, const BITMAPINFO& info);

// The same for a recorder picture of width x height split by layout (its
// record's layout flags & 3): the smallest of its cameras' (0 when one is in
// no cell). Before its camera code is known (code < 0): the largest any
// group of cameras could take, 0 when no decode could be reduced.
int RecorderReduction(const CellPreparation& work, uint32_t layout, bool ntsc, int32_t width, int32_t height, int code);

}  // namespace varnel
