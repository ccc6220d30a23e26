/*
 * Maps between cell points, the camera bitmap at its display height, and the picture's stored
 * rows. Bitmap rectangles count y from the top; RegionSource turns them into stored rows, counted
 * from the bottom for a bottom-up picture. CellToPicture scales a cell point into the part it is
 * given.
 */
#include "display/ZoomGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "display/CellDrawing.h"

namespace varnel {

SIZE CameraBitmapSize(const BITMAPINFO& info) {
  const int32_t w = info.bmiHeader.biWidth, h = info.bmiHeader.biHeight;
  if (w <= 0 || h == 0) return {0, 0};
  return {w, std::abs(CameraBitmapHeight(w, h))};
}

RECT ShownPart(const BITMAPINFO& info, bool cropsAsBottomUp) {
  const SIZE size = CameraBitmapSize(info);
  const int32_t h = std::abs(info.bmiHeader.biHeight);
  const RECT s = StretchSource(size.cx, h);
  if (size.cx == 0 || IsRectEmpty(s)) return {0, 0, size.cx, size.cy};
  // The source counts rows from the bottom of a bottom-up picture, and of a
  // top-down one that is cropped as if it were one.
  const bool fromBottom = info.bmiHeader.biHeight > 0 || cropsAsBottomUp;
  // Flipping swaps the edges: of 480 rows, 0 to 470 from the bottom become 10 to 480.
  const int32_t top = fromBottom ? h - s.bottom : s.top, bottom = fromBottom ? h - s.top : s.bottom;
  return {s.left, top * size.cy / h, s.right, bottom * size.cy / h};
}

RECT RegionSource(const BITMAPINFO& info, const RECT& region) {
  const SIZE size = CameraBitmapSize(info);
  const int32_t h = std::abs(info.bmiHeader.biHeight);
  if (size.cx == 0 || region.left < 0 || region.top < 0 || region.right > size.cx || region.bottom > size.cy ||
      IsRectEmpty(region))
    return {};
  const int32_t top = region.top * h / size.cy;
  // Rounding outwards keeps partly covered rows: with 240 rows shown as 480, region 101 to 103
  // gives 50 to 52.
  const int32_t bottom = std::max(top + 1, (region.bottom * h + size.cy - 1) / size.cy);
  if (info.bmiHeader.biHeight > 0) return {region.left, h - bottom, region.right, h - top};
  return {region.left, top, region.right, bottom};
}

POINT CellToPicture(const RECT& cell, const RECT& part, POINT p) {
  const int32_t cw = std::max(RectWidth(cell), 1), ch = std::max(RectHeight(cell), 1);
  // Points outside land on the nearest edge; cw itself is allowed, so the far edge reaches
  // part.right.
  const int32_t x = std::clamp(p.x - cell.left, 0, cw), y = std::clamp(p.y - cell.top, 0, ch);
  return {part.left + x * RectWidth(part) / cw, part.top + y * RectHeight(part) / ch};
}

}  // namespace varnel
