#pragma once
#include <cstdint>

namespace varnel {

enum PlayMode : int32_t {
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

// Direction codes of the walkers: 1 forward, 2 backward, 3 first, 4 last; 0 for the idle modes.
constexpr int DirectionOf(int32_t mode) {
  switch (mode) {
    case Play: case FastForward: case StepForward: return 1;
    case ReversePlay: case Rewind: case StepBackward: return 2;
    case FirstPosition: return 3;
    case LastPosition: return 4;
    default: return 0;
  }
}

constexpr bool IsContinuousMode(int32_t mode) { return mode >= Play && mode <= Rewind; }
constexpr bool IsOneShotMode(int32_t mode) { return mode >= FirstPosition && mode <= StepBackward; }

// Results of one pass of the loading thread.
enum PassResult : int {
  kPassShown = 0,      // a record was handed to the display, or a one-shot finished
  kPassNothing = 1,    // nothing to show this time; loop again at once
  kPassBeginning = 2,  // beginning of the data reached going backward
  kPassEnd = 3,        // end of the recording reached going forward
  kPassError = 4,      // error or end of readable data
};

}  // namespace varnel
