#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "display/FrameRenderer.h"

namespace varnel {

class PlaybackEngine;

struct PlayThroughResult {
  int kind = 0;  // ClassifyBackupFile's answer
  bool opened = false;
  bool timedOut = false;
  uint32_t shown = 0;    // in Play, after the opening's picture
  uint32_t dropped = 0;
  double seconds = 0;    // from the start of Play to the pass that ends it
};

// Opens a recording as the file dialog does, with every camera selected and
// the clock pacing off, waits for the opening's picture, tells the renderer
// to start counting (armRenderer) and plays the whole recording once through
// the real loading and display threads. configure runs before the opening.
PlayThroughResult PlayThrough(const std::string& path, FrameRenderer& renderer,
                              const std::function<void()>& armRenderer,
                              const std::function<void(PlaybackEngine&)>& configure = {},
                              std::chrono::seconds timeout = std::chrono::seconds(1800));

}  // namespace varnel
