#pragma once
// The toolkit's image of a raster-layer bitmap, for the skin's tools and
// tests, which look at pictures with the toolkit.
#include <QImage>

#include "platform/ui/Gdi.h"

namespace varnel {

inline QImage ImageOfBitmap(HBITMAP bitmap) {
  const SIZE size = GetBitmapSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return QImage();
  const std::vector<uint32_t> pixels = GetBitmapPixels(bitmap);
  QImage image(size.cx, size.cy, QImage::Format_RGB32);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) image.setPixel(x, y, 0xFF000000u | pixels[static_cast<size_t>(y) * size.cx + x]);
  return image;
}

}  // namespace varnel
