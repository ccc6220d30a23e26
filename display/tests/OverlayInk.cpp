/*
 * Finds the pixels an overlay added by comparing back-buffer copies drawn with and without it, and
 * measures text in the overlay font for comparison.
 */
#include "OverlayInk.h"

#include "display/CellDrawing.h"
#include "platform/ui/GdiObjects.h"

namespace varnel::test {

std::vector<uint32_t> BackPixels(const DisplayManager& display) {
  OwnedBitmap copy = display.Surface().CopyBackBuffer();
  return GetBitmapPixels(copy.Get());
}

RECT InkBetween(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without, int32_t width,
                const RECT& region) {
  RECT ink{};
  for (int32_t y = region.top; y < region.bottom; ++y)
    for (int32_t x = region.left; x < region.right; ++x) {
      const size_t i = size_t(y) * size_t(width) + size_t(x);
      // Pixel (3, 2) joins as {3, 2, 4, 3}; indices beyond either copy are skipped.
      if (i < with.size() && i < without.size() && with[i] != without[i]) ink = UnionRect(ink, {x, y, x + 1, y + 1});
    }
  return ink;
}

int32_t OverlayTextWidth(DisplayManager& display, int32_t points, std::u16string_view text) {
  const HDC window = display.Surface().AcquireDC();
  SIZE size{};
  {
    // This block destroys selected, then font, then memory, before the window DC is released.
    MemoryDc memory(window);
    OwnedFont font(CreateOverlayFont(memory, points));
    SelectedObject selected(memory, font.Get());
    GetTextExtentPoint32(memory, text, &size);
  }
  display.Surface().ReleaseDC(window);
  return size.cx;
}

}  // namespace varnel::test
