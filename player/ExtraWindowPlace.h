#pragma once
#include "platform/ui/WindowTypes.h"

namespace varnel {

// Where a window of the player's (the timeline, the recording information)
// goes: below the player when it fits on the player's screen, else above it,
// else to its right or left, else over the player at the nearest place where
// it is whole; its top left corner. work: that screen's work area.
POINT PlaceBesidePlayer(const RECT& player, SIZE size, const RECT& work);

// The same for a window of the player's owner window: PlaceBesidePlayer with
// the owner's screen rectangle and its screen's work area.
POINT PlaceBesideWindow(HWND player, SIZE size);

}  // namespace varnel
