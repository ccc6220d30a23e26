#pragma once
#include <cstdint>

#include "backup/PlayMode.h"

namespace varnel {

// Results of one pass of the loading thread.
enum PassResult : int {
  kPassShown = 0,      // a record was handed to the display, or a one-shot finished
  kPassNothing = 1,    // nothing to show this time; loop again at once
  kPassBeginning = 2,  // beginning of the data reached going backward
  kPassEnd = 3,        // end of the recording reached going forward
  kPassError = 4,      // error or end of readable data
};

// Direction codes of the walkers: 1 forward, 2 backward, 3 first, 4 last; 0 for the idle modes.
constexpr int DirectionOf(PlayMode mode) {
  switch (mode) {
    case PlayMode::Play: case PlayMode::FastForward: case PlayMode::StepForward: return 1;
    case PlayMode::ReversePlay: case PlayMode::Rewind: case PlayMode::StepBackward: return 2;
    case PlayMode::FirstPosition: return 3;
    case PlayMode::LastPosition: return 4;
    default: return 0;
  }
}

constexpr bool IsIdleMode(PlayMode mode) { return mode == PlayMode::Stop || mode == PlayMode::Pause; }
constexpr bool IsOneShotMode(PlayMode mode) {
  return mode >= PlayMode::FirstPosition && mode <= PlayMode::StepBackward;
}
constexpr bool IsFastMode(PlayMode mode) { return mode == PlayMode::FastForward || mode == PlayMode::Rewind; }

}  // namespace varnel
