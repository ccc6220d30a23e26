#include "display/CellPreparation.h"

#include "display/CellDrawing.h"
#include "display/PictureStore.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/HalftoneReduce.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"

namespace varnel {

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
  work.count = 0;
  if (!record || !pixels || size <= static_cast<int32_t>(sizeof(FrameHeader))) return;
  if (!IsDrawnWhenStored(record)) return;
  const FrameHeader header = FrameHeader::FromBytes(record);
  SplitPart parts[4];
  const int n = SplitParts(header.layoutFlags & 3, header.ntscMarker == kNtscMarker, info, pixels, pixelBytes,
                           ClassifyFrameKind(record), parts);
  for (int i = 0; i < n; ++i) {
    const SplitPart& part = parts[i];
    const SIZE cell = work.cellSizes[static_cast<size_t>(part.camera)];
    if (cell.cx <= 0 || cell.cy <= 0 || part.height >= 0) continue;
    // The rows the cell shows must be plain copies of picture rows.
    const RECT source = StretchSource(part.width, part.height);
    if (IsRectEmpty(source) || source.top < part.firstRow || source.bottom - 1 > part.lastRow) continue;
    const uint8_t* at = part.first + static_cast<size_t>(source.top - part.firstRow) * part.stride +
                        static_cast<size_t>(source.left) * 4;
    PreparedCell& out = work.cells[static_cast<size_t>(work.count)];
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
  if (h.biBitCount != 32 || h.biHeight >= 0 || !bytes || *bytes > pixelBytes) return;
  const SIZE cell = work.cellSizes[static_cast<size_t>(channel)];
  if (cell.cx <= 0 || cell.cy <= 0) return;
  // The store marks a top-down picture to be cropped as a bottom-up one
  // (PictureSlot::cropsAsBottomUp): the rows shown are mirrored.
  const int32_t rows = -h.biHeight;
  const RECT crop = work.halvings > 0 ? ReducedStretchSource(work.wholeWidth, work.wholeHeight, work.halvings)
                                      : StretchSource(h.biWidth, h.biHeight);
  if (IsRectEmpty(crop)) return;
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

int ChannelHalvings(const SIZE& cell, int32_t width, int32_t height) {
  if (cell.cx <= 0 || cell.cy <= 0) return 0;
  for (int halvings = 3; halvings > 0; --halvings) {
    const int32_t w = (width + (1 << halvings) - 1) >> halvings;
    const int32_t h = (height + (1 << halvings) - 1) >> halvings;
    if (w < kSmallestHalftoneSource || h < kSmallestHalftoneSource) continue;
    const RECT shown = ReducedStretchSource(width, height, halvings);
    if (!IsRectEmpty(shown) && RectWidth(shown) >= cell.cx && RectHeight(shown) >= cell.cy) return halvings;
  }
  return 0;
}

}  // namespace varnel
