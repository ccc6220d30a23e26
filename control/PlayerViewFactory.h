#pragma once
#include "control/ControlView.h"
#include "control/PlayerControlView.h"

namespace varnel {

// Makes the player view for each control of the module.
ControlViewFactory PlayerViewFactory(PlayerViewSettings settings = {});

}  // namespace varnel
