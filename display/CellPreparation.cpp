/*
 * Shrinks a freshly decoded picture to the sizes of the cells that will show it, so that drawing
 * can use a ready copy. The halving functions first choose from the cell sizes how small a decode
 * may be; PrepareCells or PrepareChannelCell then fills the work object, and Find looks up an
 * entry. cellSizes must be set before any of this. A part that cannot be prepared simply gets no
 * entry.
 */
#include "display/CellPreparation.h"

#include <algorithm>

#include "display/CellDrawing.h"
#include "display/PictureStore.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/HalftoneReduce.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"

namespace varnel {

// Both the cell's size and the stored part's size must still be those of the preparation, so a
// resized cell gets null. Pixels are not compared: the caller must know that the slot holds the
// picture this work was made from.
const PreparedCell* CellPreparation::Find(int camera, int32_t width, int32_t height, const BITMAPINFO& slotInfo) const {
  for (int i = 0; i < count; ++i) {
    const PreparedCell& cell = cells[static_cast<size_t>(i)];
    if (cell.camera == camera && cell.width == width && cell.height == height &&
        cell.partWidth == slotInfo.bmiHeader.biWidth && cell.partHeight == slotInfo.bmiHeader.biHeight &&
        slotInfo.bmiHeader.biBitCount == 32)
      return &cell;
  }
  return nullptr;
}

void PrepareCells(CellPreparation& work, const uint8_t* record, int32_t size, const BITMAPINFO& info,
                  const uint8_t* pixels, size_t pixelBytes) {
  // Reset before any early return, so that Find cannot return an entry of an earlier picture.
  work.count = 0;
  if (!record || !pixels || size <= static_cast<int32_t>(sizeof(FrameHeader))) return;
  if (!IsDrawnWhenStored(record)) return;
  const FrameHeader header = FrameHeader::FromBytes(record);
  const uint32_t layout = header.layoutFlags & 3;
  const bool ntsc = header.ntscMarker == kNtscMarker;
  SplitPart parts[4];
  ReducedSplitPart reducedParts[4];
  int n = 0;
  // Taken from the size actually decoded, not from the halvings asked for, because the split must
  // match the pixels at hand.
  const int halvings = DecodedHalvings(work, info);
  if (halvings > 0) {
    n = ReducedSplitParts(layout, ntsc, TopDown32Info(work.wholeWidth, work.wholeHeight), work.cameraCode, halvings,
                          info, pixels, pixelBytes, reducedParts);
    // Copied so that one loop serves both cases; the whole sizes stay in reducedParts under the
    // same index.
    for (int i = 0; i < n; ++i) parts[i] = reducedParts[i].part;
  } else {
    n = SplitParts(layout, ntsc, info, pixels, pixelBytes, ClassifyFrameKind(record), parts);
  }
  for (int i = 0; i < n; ++i) {
    const SplitPart& part = parts[i];
    const SIZE cell = work.cellSizes[static_cast<size_t>(part.camera)];
    if (cell.cx <= 0 || cell.cy <= 0 || part.height >= 0) continue;
    // The rows the cell shows must be plain copies of picture rows.
    const RECT source = halvings > 0
                            ? ReducedStretchSource(reducedParts[i].wholeWidth, reducedParts[i].wholeHeight, halvings)
                            : StretchSource(part.width, part.height);
    // source.bottom is exclusive, so the last row read is bottom - 1. A crop of rows 5 to 229
    // passes when the part's rows run from 0 to 239, and is skipped when they begin at 8.
    if (IsRectEmpty(source) || source.top < part.firstRow || source.bottom - 1 > part.lastRow) continue;
    // part.first points at row firstRow, not row 0, so that row is subtracted. A pixel takes four
    // bytes.
    const uint8_t* at = part.first + static_cast<size_t>(source.top - part.firstRow) * part.stride +
                        static_cast<size_t>(source.left) * 4;
    PreparedCell& out = work.cells[static_cast<size_t>(work.count)];
    // On failure count stays as it is and the next part reuses this entry; the fields Find
    // compares are set only after success.
    if (!HalftoneReduce(at, RectWidth(source), RectHeight(source), part.stride, cell.cx, cell.cy, out.pixels.get(),
                        static_cast<size_t>(cell.cx) * 4, kSlotBytes))
      continue;
    out.camera = part.camera;
    out.width = cell.cx;
    out.height = cell.cy;
    out.partWidth = part.width;
    out.partHeight = part.height;
    ++work.count;
  }
}

void PrepareChannelCell(CellPreparation& work, int channel, const BITMAPINFO& info, const uint8_t* pixels,
                        size_t pixelBytes) {
  work.count = 0;
  if (!pixels || channel < 0 || channel >= kCameraSlots) return;
  const BITMAPINFOHEADER& h = info.bmiHeader;
  const auto bytes = PictureBytes(info);
  // The rows are addressed directly below, so they must be 32-bit, top-down and wholly inside the
  // given bytes.
  if (h.biBitCount != 32 || h.biHeight >= 0 || !bytes || *bytes > pixelBytes) return;
  const SIZE cell = work.cellSizes[static_cast<size_t>(channel)];
  if (cell.cx <= 0 || cell.cy <= 0) return;
  // The store marks a top-down picture to be cropped as a bottom-up one
  // (PictureSlot::cropsAsBottomUp): the rows shown are mirrored.
  const int32_t rows = -h.biHeight;
  const RECT crop = work.halvings > 0 ? ReducedStretchSource(work.wholeWidth, work.wholeHeight, work.halvings)
                                      : StretchSource(h.biWidth, h.biHeight);
  if (IsRectEmpty(crop)) return;
  // With 288 rows, a crop of 5 to 273 becomes 15 to 283: the wider margin moves from the bottom to
  // the top.
  const RECT source{crop.left, rows - crop.bottom, crop.right, rows - crop.top};
  const size_t stride = static_cast<size_t>(h.biWidth) * 4;
  const uint8_t* at = pixels + static_cast<size_t>(source.top) * stride + static_cast<size_t>(source.left) * 4;
  PreparedCell& out = work.cells[0];
  if (!HalftoneReduce(at, RectWidth(source), RectHeight(source), stride, cell.cx, cell.cy, out.pixels.get(),
                      static_cast<size_t>(cell.cx) * 4, kSlotBytes))
    return;
  out.camera = channel;
  out.width = cell.cx;
  out.height = cell.cy;
  out.partWidth = h.biWidth;
  out.partHeight = h.biHeight;
  work.count = 1;
}

// Tries the strongest halving first, so the first that passes is the largest. For 720 x 576 and a
// 320 x 240 cell, two halvings show only 175 columns, while one shows 350 x 278 and is chosen,
// provided the halved sides reach kSmallestHalftoneSource.
int ChannelHalvings(const SIZE& cell, int32_t width, int32_t height) {
  if (cell.cx <= 0 || cell.cy <= 0) return 0;
  for (int halvings = 3; halvings > 0; --halvings) {
    // Rounded up: 721 columns halved once count as 361.
    const int32_t w = (width + (1 << halvings) - 1) >> halvings;
    const int32_t h = (height + (1 << halvings) - 1) >> halvings;
    if (w < kSmallestHalftoneSource || h < kSmallestHalftoneSource) continue;
    const RECT shown = ReducedStretchSource(width, height, halvings);
    if (!IsRectEmpty(shown) && RectWidth(shown) >= cell.cx && RectHeight(shown) >= cell.cy) return halvings;
  }
  return 0;
}

namespace {

// As far as the block-stream pictures' scaled decode goes: an eighth.
constexpr int kMaxReduction = 3;
constexpr int kCameraCodes = 16;

// The reduction camera's cell allows a part of partWidth x partRows.
int PartReduction(const SIZE& cell, int32_t partWidth, int32_t partRows, int32_t pictureWidth) {
  if (cell.cx <= 0 || cell.cy <= 0) return 0;
  // At r the picture's width must be a multiple of 2 << r: 728 fails at 3, which needs 16, but
  // passes this test at 2, which needs 8.
  for (int r = kMaxReduction; r > 0; --r) {
    // Halves line up with the reduced picture's columns only when the reduction divides them.
    if (pictureWidth % (2 << r) != 0) continue;
    if ((partWidth >> r) < kSmallestHalftoneSource || (partRows >> r) < kSmallestHalftoneSource) continue;
    const RECT shown = ReducedStretchSource(partWidth, partRows, r);
    if (!IsRectEmpty(shown) && RectWidth(shown) >= cell.cx && RectHeight(shown) >= cell.cy) return r;
  }
  return 0;
}

int GroupReduction(const CellPreparation& work, uint32_t layout, bool ntsc, int32_t width, int32_t height, int code) {
  int first = 0;
  SIZE part{};
  const int count = SplitPartSize(layout, ntsc, width, height, code, first, part);
  // A count of 0 means the code yields no cameras for this layout, so there is nothing to reduce
  // for.
  if (count == 0) return 0;
  int reduction = kMaxReduction;
  // The picture is decoded at one scale for all its cameras, so the most demanding cell decides.
  for (int c = first; c < first + count; ++c)
    reduction = std::min(reduction, PartReduction(work.cellSizes[static_cast<size_t>(c)], part.cx, part.cy, width));
  return reduction;
}

}  // namespace

int DecodedHalvings(const CellPreparation& work, const BITMAPINFO& info) {
  // With wholeWidth 720, three halvings asked and 180 columns decoded, the loop passes 720 and 360
  // and stops at 2. work.halvings is the upper limit.
  int halvings = 0;
  while (halvings < work.halvings && (work.wholeWidth >> halvings) > info.bmiHeader.biWidth) ++halvings;
  return halvings;
}

int RecorderReduction(const CellPreparation& work, uint32_t layout, bool ntsc, int32_t width, int32_t height,
                      int code) {
  if (code >= 0) return GroupReduction(work, layout, ntsc, width, height, code);
  int best = 0;
  // With the code unknown, the largest result over all codes is only an upper bound; a call with
  // the code then gives the value for the actual cameras.
  for (int c = 0; c < kCameraCodes; ++c) best = std::max(best, GroupReduction(work, layout, ntsc, width, height, c));
  return best;
}

}  // namespace varnel
