/*
 * Validates a device-independent bitmap header and copies a rectangle of its pixels into a
 * top-down Qt image. ReadDibShape must accept the header and byte count first, since
 * DibRectToImage checks the rectangle against the shape but cannot check the length of the buffer.
 */
#include "src/DibImage.h"

#include <cstdint>
#include <cstring>

namespace varnel::raster {

bool ReadDibShape(const BITMAPINFOHEADER& header, size_t bitsBytes, DibShape* shape) {
  if (header.biCompression != BI_RGB) return false;
  if (header.biBitCount != 24 && header.biBitCount != 32) return false;
  if (header.biWidth <= 0 || header.biWidth > 32768) return false;
  // The lower bound also keeps the negation below from overflowing.
  if (header.biHeight == 0 || header.biHeight > 32768 || header.biHeight < -32768) return false;
  DibShape s;
  s.width = header.biWidth;
  s.bottomUp = header.biHeight > 0;
  s.height = s.bottomUp ? header.biHeight : -header.biHeight;
  s.bytesPerPixel = header.biBitCount / 8u;
  s.rowBytes = DibRowBytes(s.width, header.biBitCount);
  // Needs 64 bits: 32768 rows of 32768 * 4 bytes come to 2^32, which would wrap to 0 in 32 bits
  // and pass the check.
  uint64_t needed = static_cast<uint64_t>(s.rowBytes) * static_cast<uint64_t>(s.height);
  if (needed > bitsBytes) return false;
  *shape = s;
  return true;
}

QImage DibRectToImage(const DibShape& shape, const void* bits, int x, int y, int w, int h) {
  if (!bits || w <= 0 || h <= 0 || x < 0 || y < 0) return {};
  if (static_cast<int64_t>(x) + w > shape.width || static_cast<int64_t>(y) + h > shape.height) return {};
  // In both row orders the rectangle is memory rows [y, y + h); a bottom-up
  // DIB stores them bottom row first.
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const auto* base = static_cast<const uint8_t*>(bits);
  for (int row = 0; row < h; ++row) {
    const uint8_t* src =
        base + static_cast<size_t>(y + row) * shape.rowBytes + static_cast<size_t>(x) * shape.bytesPerPixel;
    int line = shape.bottomUp ? h - 1 - row : row;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(line));
    // Pixels are stored blue, green, red; a fourth byte is ignored, and qRgb makes the result
    // opaque.
    for (int col = 0; col < w; ++col, src += shape.bytesPerPixel) dst[col] = qRgb(src[2], src[1], src[0]);
  }
  return image;
}

}  // namespace varnel::raster
