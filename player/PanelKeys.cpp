/*
 * Maps a key press to a PanelKey value without touching any state; Ctrl combinations are settled
 * on their own, so an unlisted one such as Ctrl+Home gives None and does not reach the plain keys.
 */
#include "player/PanelKeys.h"

#include "platform/ui/Keyboard.h"
#include "player/PanelButtons.h"

namespace varnel {
namespace {

PanelKey Click(uint32_t button) { return {PanelKey::Action::Click, button, PlayMode::Stop}; }

}  // namespace

PanelKey PanelKeyOf(WPARAM key, bool control, PlayMode mode) {
  if (control) {
    switch (key) {
      case 'G': return {PanelKey::Action::AskForTime};
      case 'T': return {PanelKey::Action::ToggleTimeline};
      case 'O': return Click(button::kFileOpen);
      default: return {};
    }
  }
  switch (key) {
    // The range test relies on the order of the PlayMode enumerators: a mode added between Play
    // and Rewind would also make Space a pause.
    case VK_SPACE: return Click(mode >= PlayMode::Play && mode <= PlayMode::Rewind ? button::kPause : button::kPlay);
    case VK_LEFT: return {PanelKey::Action::Step, 0, PlayMode::StepBackward};
    case VK_RIGHT: return {PanelKey::Action::Step, 0, PlayMode::StepForward};
    case VK_HOME: return Click(button::kFirstPosition);
    case VK_END: return Click(button::kLastPosition);
    case '1':
    case VK_F1: return Click(button::kDivision01);
    case '4':
    case VK_F1 + 1: return Click(button::kDivision04);
    case '9':
    case VK_F1 + 2: return Click(button::kDivision09);
    case '0':
    case VK_F1 + 3: return Click(button::kDivision16);
    default: return {};
  }
}

}  // namespace varnel
