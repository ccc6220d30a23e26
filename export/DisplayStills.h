#pragma once
#include <string>
#include <vector>

#include "display/DisplayManager.h"
#include "platform/Result.h"

namespace varnel {

// Lossless stills beside the JPEG snapshot: the display as the window shows
// it, and each shown camera's picture at its display aspect.
// User-interface thread.

// The display window's pixels as a PNG at path ("_2" ... before the
// extension when taken, never over an existing file): the path written, or
// why nothing could be, with the file's name.
Result<std::string> SaveDisplayPng(DisplayManager& display, const std::string& path);

struct CameraPng {
  int camera;                // 0..15
  Result<std::string> path;  // or why it could not be written, with the file's name
};
// For each camera of mask with a picture: base + "_CAMnn.png" ("_2" ...
// before the extension when taken), the picture as stored, without overlay,
// at its display aspect as the JPEG still has it (the rows of a field picture,
// 720 x 288, doubled to 720 x 576); of a zoomed pane, only its region.
std::vector<CameraPng> SaveCameraPngs(DisplayManager& display, const std::string& base, ChannelMask mask);

}  // namespace varnel
