#pragma once
#include "control/ControlView.h"

namespace varnel {

// Makes the player view for each control of the module.
ControlViewFactory PlayerViewFactory();

}  // namespace varnel
