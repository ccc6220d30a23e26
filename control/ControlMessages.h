#pragma once
#include "platform/ui/Messages.h"

namespace varnel {

// Between the control window, the player view and the container.
inline constexpr UINT WM_CONTAINER_MOVED = 1224;  // control -> view: the watched container window moved
inline constexpr UINT WM_PLAYER_EXIT = 1225;      // view -> control ("EXIT"); control -> its parent

}  // namespace varnel
