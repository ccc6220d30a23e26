/*
 * Moves three indices through their step tables, each setter updating its index and label
 * together. Create must come first, because the setters write to the labels it finds; button
 * presses then arrive through Step.
 */
#include "player/StepControls.h"

#include "platform/ui/Window.h"
#include "player/PanelButtons.h"
#include "player/PlayerForm.h"
#include "player/SkinRects.h"
#include "player/StepTables.h"
#include "skin/SkinResourceId.h"

namespace varnel {

void StepControls::Create(HWND window) {
  delayLabel_ = GetDlgItem(window, control::kDelayLabel);
  speedLabel_ = GetDlgItem(window, control::kSpeedLabel);
  multilayerLabel_ = GetDlgItem(window, control::kMultilayerLabel);
  MoveToSkin(delayLabel_, skinid::kDelayLabel);
  MoveToSkin(speedLabel_, skinid::kSpeedLabel);
  MoveToSkin(multilayerLabel_, skinid::kMultilayerLabel);
  SetDelay(kDefaultDelayIndex);
  SetSpeed(kDefaultSpeedIndex);
  SetMultilayer(kDefaultMultilayerIndex);
}

// A press at a table's end still counts as handled: with speed at index 6, kSpeedUp sets 6 again
// and returns true.
bool StepControls::Step(uint32_t buttonId) {
  switch (buttonId) {
    case button::kDelayUp: SetDelay(StepIndex(delayIndex_, true, kDelaySteps.size())); return true;
    case button::kDelayDown: SetDelay(StepIndex(delayIndex_, false, kDelaySteps.size())); return true;
    case button::kSpeedUp: SetSpeed(StepIndex(speedIndex_, true, kSpeedSteps.size())); return true;
    case button::kSpeedDown: SetSpeed(StepIndex(speedIndex_, false, kSpeedSteps.size())); return true;
    case button::kMultilayerUp: SetMultilayer(StepIndex(multilayerIndex_, true, kMultilayerSteps.size())); return true;
    case button::kMultilayerDown:
      SetMultilayer(StepIndex(multilayerIndex_, false, kMultilayerSteps.size()));
      return true;
    default: return false;
  }
}

void StepControls::ResetDelayAndSpeed() {
  SetDelay(kDefaultDelayIndex);
  SetSpeed(kDefaultSpeedIndex);
}

// The index is not checked against the table; callers pass a default or StepIndex's result, which
// stays within it.
void StepControls::SetDelay(uint16_t index) {
  delayIndex_ = index;
  settings_.delayIndex.store(index);
  SetWindowText(delayLabel_, kDelaySteps[index]);
}

void StepControls::SetSpeed(uint16_t index) {
  speedIndex_ = index;
  settings_.speedIndex.store(index);
  SetWindowText(speedLabel_, kSpeedSteps[index]);
}

// Stores no engine setting, unlike delay and speed; the index is read through MultilayerIndex().
void StepControls::SetMultilayer(uint16_t index) {
  multilayerIndex_ = index;
  SetWindowText(multilayerLabel_, kMultilayerSteps[index]);
}

// The indices go to 0 without the setters, so the engine settings keep their last values until
// Create stores the defaults again.
void StepControls::Teardown() {
  delayLabel_ = speedLabel_ = multilayerLabel_ = nullptr;
  delayIndex_ = speedIndex_ = multilayerIndex_ = 0;
}

}  // namespace varnel
