#pragma once
#include <QImage>
#include <cstddef>

#include "platform/Dib.h"

namespace varnel::raster {

struct DibShape {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  bool bottomUp = true;
  uint32_t rowBytes = 0;
  uint32_t bytesPerPixel = 0;
};

// Checks a 24- or 32-bit uncompressed DIB header against the bytes available.
bool ReadDibShape(const BITMAPINFOHEADER& header, size_t bitsBytes, DibShape* shape);

// The rectangle (x, y, w, h) of a DIB, y in DIB coordinates (from the bottom
// row for a bottom-up DIB), as a top-down RGB32 image. Null when the rectangle
// is not inside the DIB.
QImage DibRectToImage(const DibShape& shape, const void* bits, int x, int y, int w, int h);

}  // namespace varnel::raster
