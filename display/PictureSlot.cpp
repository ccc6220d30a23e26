/*
 * Measures a picture from its header, refusing any format or size outside its limits, and builds a
 * slot's starting header.
 */
#include "display/PictureSlot.h"

#include <cstdlib>

namespace varnel {

std::optional<size_t> PictureBytes(const BITMAPINFO& info) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32)) return std::nullopt;
  // 16384 is the largest bitmap side the raster layer makes; far beyond any recorder picture.
  constexpr int32_t kMaxSide = 16384;
  // Negative heights (top-down) pass. The largest result is 65536 x 16384 = 2^30 bytes, which fits
  // even a 32-bit size_t.
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide || h.biHeight > kMaxSide)
    return std::nullopt;
  return size_t{DibRowBytes(h.biWidth, h.biBitCount)} * static_cast<size_t>(std::abs(h.biHeight));
}

BITMAPINFO InitialSlotInfo() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 720;
  info.bmiHeader.biHeight = 480;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // 2160 bytes x 480 rows; 2160 divides by 4, so rows need no padding.
  info.bmiHeader.biSizeImage = 1'036'800;
  return info;
}

}  // namespace varnel
