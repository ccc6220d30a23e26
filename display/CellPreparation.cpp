/*
 * Reduces the camera parts of one decoded picture to the sizes of their cells ahead of drawing,
 * and looks the results up again when a cell is drawn. PrepareCells reads the cellSizes noted
 * earlier and appends each success to cells, with count as the number of valid entries. A part it
 * skips has no entry, so Find returns null for it.
 */
#include "display/CellPreparation.h"

#include "display/CellDrawing.h"
#include "display/PictureStore.h"
#include "platform/ui/Gdi.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"

namespace varnel {

const PreparedCell* CellPreparation::Find(int camera, int32_t width, int32_t height,
                                          const BITMAPINFO& slotInfo) const {
  for (int i = 0; i < count; ++i) {
    const PreparedCell& cell = cells[static_cast<size_t>(i)];
    // Cell size and part size must both match, since the layout or the stored picture may have
    // changed after the reduction was made. The heights are compared with their sign, so the row
    // order has to agree as well.
    if (cell.camera == camera && cell.width == width && cell.height == height &&
        cell.partWidth == slotInfo.bmiHeader.biWidth && cell.partHeight == slotInfo.bmiHeader.biHeight &&
        slotInfo.bmiHeader.biBitCount == 32)
      return &cell;
  }
  return nullptr;
}

void PrepareCells(CellPreparation& work, const uint8_t* record, int32_t size, const BITMAPINFO& info,
                  const uint8_t* pixels, size_t pixelBytes) {
  // Cleared before any check, so an early return leaves nothing for Find.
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
    // source.bottom is exclusive, so the last row shown is bottom - 1.
    if (IsRectEmpty(source) || source.top < part.firstRow || source.bottom - 1 > part.lastRow) continue;
    // part.first addresses row firstRow, not row 0: with source.top 5 and firstRow 1 the start is
    // 4 strides down, plus 5 * 4 = 20 bytes for the left crop.
    const uint8_t* at = part.first + static_cast<size_t>(source.top - part.firstRow) * part.stride +
                        static_cast<size_t>(source.left) * 4;
    PreparedCell& out = work.cells[static_cast<size_t>(work.count)];
    if (!HalftoneReduce(at, RectWidth(source), RectHeight(source), part.stride, cell.cx, cell.cy, out.pixels.get(),
                        kSlotBytes))
      continue;
    out.camera = part.camera;
    out.width = cell.cx;
    out.height = cell.cy;
    out.partWidth = part.width;
    out.partHeight = part.height;
    // Counted after the reduction has succeeded, so the entry of a failed one is reused by the
    // next part.
    ++work.count;
  }
}

}  // namespace varnel
