#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui/Gdi.h"

namespace varnel {

// A bitmap's pixels as 32-bit words (blue, green, red, unused in memory),
// rows top-down, at width x height: the bitmap itself when it has that size,
// else the whole bitmap stretched to it (halftone), so that a picture of
// another size still fills the frame. Empty for a bad bitmap or size.
std::vector<uint8_t> CapturePixels(HBITMAP bitmap, int32_t width, int32_t height);

}  // namespace varnel
