#pragma once
#include <cstdint>

#include "playback/PlayMode.h"

namespace varnel {

// Results of one pass of the loading thread.
enum PassResult : int {
  kPassShown = 0,      // a record was handed to the display, or a one-shot finished
  kPassNothing = 1,    // nothing to show this time; loop again at once
  kPassBeginning = 2,  // beginning of the data reached going backward
  kPassEnd = 3,        // end of the recording reached going forward
  kPassError = 4,      // error or end of readable data
};

// Where a walker goes: on forward, on backward, to the first or to the last record.
enum class WalkDirection { None, Forward, Backward, First, Last };

// None for the idle modes.
constexpr WalkDirection DirectionOf(PlayMode mode) {
  switch (mode) {
    case PlayMode::Play:
    case PlayMode::FastForward:
    case PlayMode::StepForward: return WalkDirection::Forward;
    case PlayMode::ReversePlay:
    case PlayMode::Rewind:
    case PlayMode::StepBackward: return WalkDirection::Backward;
    case PlayMode::FirstPosition: return WalkDirection::First;
    case PlayMode::LastPosition: return WalkDirection::Last;
    default: return WalkDirection::None;
  }
}

constexpr bool IsIdleMode(PlayMode mode) { return mode == PlayMode::Stop || mode == PlayMode::Pause; }
constexpr bool IsOneShotMode(PlayMode mode) {
  return mode >= PlayMode::FirstPosition && mode <= PlayMode::StepBackward;
}
constexpr bool IsFastMode(PlayMode mode) { return mode == PlayMode::FastForward || mode == PlayMode::Rewind; }

}  // namespace varnel
