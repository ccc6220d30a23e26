#pragma once
#include <cstdint>

#include "platform/ui/Messages.h"
#include "playback/PlaybackEngine.h"

namespace varnel {

// What a key pressed on the panel stands for: a button's click (as the
// button would report it, so only where it takes input), a single step of
// the transport, going to a time or the timeline. The examiner's keys
// (Ctrl+S, Ctrl+I) are asked first, elsewhere.
struct PanelKey {
  enum class Action { None, Click, Step, AskForTime, ToggleTimeline };
  Action action = Action::None;
  uint32_t button = 0;             // for Click
  PlayMode step = PlayMode::Stop;  // for Step
};

// key with Ctrl held or not, while the engine is in mode. Pure.
PanelKey PanelKeyOf(WPARAM key, bool control, PlayMode mode);

}  // namespace varnel
