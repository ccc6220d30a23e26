#pragma once
#include "control/ControlView.h"
#include "control/PlayerControlView.h"

namespace varnel {

// Makes the player view for each control of the module, settings overlaid
// with the control's choices: its drive table, its decode workers, and its
// skin, which is the module's (every control of it shows the one chosen last).
ControlViewFactory PlayerViewFactory(PlayerViewSettings settings = {});

// The module's views: each brings what the person's settings file says at
// its making, wherever the control was loaded: the decode workers it names
// (else the player's 4) and the file dialog's last folder.
ControlViewFactory UserPlayerViewFactory();

}  // namespace varnel
