#pragma once
#include <vector>

#include "writer/SceneDrawing.h"

namespace varnel {

// Size of a recorder picture and where each camera of it is painted, so that
// the split into halves and quarters, which leaves out the three code rows,
// gives every camera its own scene.
struct CompositeLayout {
  int width = 0;
  int height = 0;
  std::vector<SceneRegion> regions;  // one per camera, first camera first
};

CompositeLayout RecorderPictureLayout(int grouping, bool ntsc);

}  // namespace varnel
