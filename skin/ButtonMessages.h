#pragma once
#include "platform/ui/Messages.h"

namespace varnel {

// What an image button tells its owner, and what anyone may tell the owner
// about a button.
inline constexpr UINT WM_BUTTON_CLICK = 1124;       // wParam id; lParam low word toggle, high word checked
inline constexpr UINT WM_BUTTON_REPEAT_END = 1125;  // wParam id
inline constexpr UINT WM_BUTTON_DRAWN = 1126;       // wParam id; lParam pointer to the button's rect
inline constexpr UINT WM_BUTTON_REDRAW = 1127;      // wParam pointer to the button; lParam pointer to its rect
inline constexpr UINT WM_BUTTON_PRESS = 1128;       // wParam id

// Which mouse button a pointer event concerns, as owners pass it to buttons.
enum PointerButtonCode : int32_t {
  kPointerLeft = 0,
  kPointerMiddle = 1,
  kPointerRight = 2,
  kPointerNone = 3,
};

// The code for a WM_MOUSEMOVE's key flags: left, else right, else middle.
constexpr PointerButtonCode PointerButtonCodeFromKeys(WPARAM keys) {
  if (keys & MK_LBUTTON) return kPointerLeft;
  if (keys & MK_RBUTTON) return kPointerRight;
  if (keys & MK_MBUTTON) return kPointerMiddle;
  return kPointerNone;
}

}  // namespace varnel
