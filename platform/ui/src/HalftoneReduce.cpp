/*
 * Shrinks a four-byte-per-pixel image with libyuv's box filter, which averages the source pixels
 * under each target pixel, and makes the result opaque. A false return means the request was
 * refused or the scaling failed. The source length is not passed in, so the caller must guarantee
 * height rows of rowBytes.
 */
#include "platform/ui/HalftoneReduce.h"

#include <libyuv/scale_argb.h>

#include <climits>
#include <cstring>

namespace varnel {

bool HalftoneReduce(const uint8_t* source, int32_t width, int32_t height, size_t rowBytes, int32_t toWidth,
                    int32_t toHeight, uint8_t* out, size_t outRowBytes, size_t outBytes) {
  if (!source || !out || width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0) return false;
  if (width < kSmallestHalftoneSource || height < kSmallestHalftoneSource) return false;
  // Neither side may grow and at least one must shrink: 100x80 to 100x40 is accepted, a plain copy
  // is not.
  if (toWidth > width || toHeight > height || (toWidth == width && toHeight == height)) return false;
  // libyuv takes strides as int, hence the upper limit.
  if (rowBytes < static_cast<size_t>(width) * 4 || rowBytes > INT_MAX) return false;
  if (outRowBytes < static_cast<size_t>(toWidth) * 4 || outRowBytes > INT_MAX) return false;
  // Dividing avoids an overflowing product. The last row must have its full stride too: with a
  // 512-byte stride, 1500 bytes hold 2 rows, so 3 are refused.
  if (outBytes / outRowBytes < static_cast<size_t>(toHeight)) return false;
  if (libyuv::ARGBScale(source, static_cast<int>(rowBytes), width, height, out, static_cast<int>(outRowBytes), toWidth,
                        toHeight, libyuv::kFilterBox) != 0)
    return false;
  // The fourth byte is the source's padding, averaged: written opaque.
  for (int32_t y = 0; y < toHeight; ++y) {
    uint8_t* row = out + static_cast<size_t>(y) * outRowBytes;
    for (int32_t x = 0; x < toWidth; ++x) row[4 * x + 3] = 0xFF;
  }
  return true;
}

}  // namespace varnel
