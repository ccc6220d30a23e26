/*
 * Reads a bitmap into top-down 32-bit rows, directly when the size fits and otherwise through a
 * stretched temporary copy. Failures give an empty vector, which callers test for.
 */
#include "export/CapturePixels.h"

#include "platform/ui/GdiObjects.h"

namespace varnel {
namespace {

std::vector<uint8_t> ReadRows(HBITMAP bitmap, int32_t width, int32_t height) {
  BITMAPINFO info = TopDown32Info(width, height);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Fewer rows than asked for count as failure, so a half-filled picture is not returned.
  if (GetDIBits(bitmap, 0, static_cast<uint32_t>(height), pixels.data(), pixels.size(), &info) != height) return {};
  return pixels;
}

}  // namespace

std::vector<uint8_t> CapturePixels(HBITMAP bitmap, int32_t width, int32_t height) {
  const SIZE size = GetBitmapSize(bitmap);
  // With both sides at most 16384, the buffer stays within 1 GiB.
  if (size.cx <= 0 || size.cy <= 0 || width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
  if (size.cx == width && size.cy == height) return ReadRows(bitmap, width, height);
  OwnedBitmap scaled(CreateCompatibleBitmap(nullptr, width, height));
  if (!scaled) return {};
  {
    // The block ends before the rows are read, as GetDIBits() needs a bitmap that is not selected
    // into a device context.
    MemoryDc from, to;
    SelectedObject source(from, bitmap);
    SelectedObject target(to, scaled.Get());
    if (!source || !target) return {};
    SetStretchBltMode(to, HALFTONE);
    if (!StretchBlt(to, 0, 0, width, height, from, 0, 0, size.cx, size.cy, SRCCOPY)) return {};
  }
  return ReadRows(scaled.Get(), width, height);
}

}  // namespace varnel
