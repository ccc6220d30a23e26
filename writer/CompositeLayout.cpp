/*
 * Picks the picture size from grouping and video standard, then divides the area below the code
 * rows into four quarters, two halves or, for other groupings, one whole.
 */
#include "writer/CompositeLayout.h"

#include <algorithm>

#include "writer/CameraCode.h"

namespace varnel {

CompositeLayout RecorderPictureLayout(int grouping, bool ntsc) {
  constexpr int top = kCameraCodeRows;
  CompositeLayout layout;
  if (grouping == 2) {
    layout.width = 704;
    layout.height = ntsc ? 483 : 576;
    // Where the picture store starts its lower quarters.
    const int hq = (layout.height - top - (ntsc ? 0 : 1)) / 2;
    // With ntsc, hq is 240 and the lower row starts at 240, leaving 237 rows above and 243 below;
    // without it, hq is 286, the start 287 and the heights 284 and 289.
    const int lower = top + std::max(hq - 3, 0) + (ntsc ? 0 : 1);
    const int half = layout.width / 2;
    layout.regions = {{0, top, half, lower - top},
                      {half, top, half, lower - top},
                      {0, lower, half, layout.height - lower},
                      {half, lower, half, layout.height - lower}};
    return layout;
  }
  layout.width = 720;
  layout.height = ntsc ? 243 : 288;
  if (grouping == 1) {
    const int half = layout.width / 2;
    layout.regions = {{0, top, half, layout.height - top}, {half, top, half, layout.height - top}};
  } else {
    layout.regions = {{0, top, layout.width, layout.height - top}};
  }
  return layout;
}

}  // namespace varnel
