#pragma once
// WM_CONTAINER_MOVED (control -> view) and WM_PLAYER_EXIT (view -> control,
// control -> its parent) belong to the view; the control uses its numbers.
#include "player/PlayerScreenView.h"
