#pragma once
// Context menus: a column of commands at the pointer. User-interface thread.
#include <cstdint>
#include <span>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

struct MenuItem {
  uint32_t id;  // not 0
  std::u16string text;
};

// Shows the menu at point (screen coordinates) over owner's window and waits
// until the user chooses or dismisses it. The id chosen; 0 when none was, or
// without an Application.
uint32_t TrackPopupMenu(std::span<const MenuItem> items, POINT point, HWND owner);

}  // namespace varnel
