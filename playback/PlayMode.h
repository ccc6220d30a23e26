/*
 * Playback modes whose numeric order matters: range checks treat Play through Rewind as
 * continuous.
 */
#pragma once
#include <cstdint>

namespace varnel {

enum class PlayMode : int32_t {
  Stop = 0,
  Pause = 1,
  Play = 2,
  ReversePlay = 3,
  FastForward = 4,
  Rewind = 5,
  FirstPosition = 6,
  LastPosition = 7,
  StepForward = 8,
  StepBackward = 9,
};

}  // namespace varnel
