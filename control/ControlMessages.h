#pragma once
// WM_CONTAINER_MOVED (control -> view) and WM_PLAYER_EXIT (view -> control,
// control -> its parent) belong to the view; the control uses its numbers.
#include "player/PlayerScreenView.h"

namespace varnel {

// A recording opened (view -> control, control -> a parent that is no
// browser): lParam points at its path (UTF-8, a std::string) for the time
// of the send. A plain container titles its window with the name.
inline constexpr UINT WM_PLAYER_OPENED = 1226;

}  // namespace varnel
