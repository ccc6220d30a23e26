#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Thread.h"

namespace varnel {

class PlayerCore;

struct PlayThroughResult {
  int kind = 0;  // ClassifyBackupFile's answer
  bool opened = false;
  bool timedOut = false;
  uint32_t handedOver = 0;  // records the loading thread handed over in Play
  uint32_t shown = 0;       // of them
  uint32_t dropped = 0;
  double seconds = 0;  // from the start of Play until the last one was handled
};

struct PlayThroughOptions {
  std::chrono::seconds timeout{1800};
};

// Opens a recording in core's engine as the file dialog does, with every
// camera selected and the clock pacing off, waits for the opening's picture,
// tells the renderer to start counting (armRenderer) and plays the whole
// recording once through the real loading and display threads. Settings
// beyond those (decode workers...) are the caller's, made beforehand.
PlayThroughResult PlayThrough(const std::string& path, PlayerCore& core, const std::function<void()>& armRenderer,
                              const PlayThroughOptions& options = {});

}  // namespace varnel
