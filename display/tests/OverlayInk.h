#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "display/DisplayManager.h"

namespace varnel::test {

// The display's back buffer as 0x00RRGGBB pixels, row by row.
std::vector<uint32_t> BackPixels(const DisplayManager& display);

// The bounding box, inside region, of the pixels where two drawings of the
// same display differ (one with an overlay, one without): the overlay's ink.
// Empty when they agree there.
RECT InkBetween(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without, int32_t width,
                const RECT& region);

// The width in pixels the display's overlay font of points gives text.
int32_t OverlayTextWidth(DisplayManager& display, int32_t points, std::u16string_view text);

}  // namespace varnel::test
