#pragma once
#include <cstdint>

#include "platform/ui/WindowTypes.h"

namespace varnel {

// Message numbers as the original platform numbers them.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;   // wParam: the window that lost the focus
inline constexpr UINT WM_KILLFOCUS = 0x0008;  // wParam: the window that gets it
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;  // wParam: virtual key; lParam: repeat count 1
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;  // wParam: the UTF-16 unit typed
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
// From a trackbar to its parent, sent: wParam MakeWParam(TB_ code, position),
// lParam the trackbar's window (Raw()).
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// The second press of a double click, to windows whose class has CS_DBLCLKS
// (others get WM_LBUTTONDOWN again); its release follows as WM_LBUTTONUP.
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
// wParam the window clicked, lParam the pointer in screen coordinates;
// DefWindowProc makes it of WM_RBUTTONUP and hands a child's to its parent.
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// The wheel turned: wParam's low word the key flags, its high word the turn
// (signed, WHEEL_DELTA a notch, positive away from the user); lParam the
// pointer in the window's client coordinates (not the screen's).
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr int32_t WHEEL_DELTA = 120;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_DROPFILES = 0x0233;  // wParam: HDROP (platform/ui/DragDrop.h)
// The pointer left the window or moved onto one of its children (not while
// the window holds the capture).
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_USER = 0x0400;

// Key flags in wParam of the mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr LPARAM MakeLParam(int32_t low, int32_t high) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
// The turn of a WM_MOUSEWHEEL's wParam, and the wParam of a turn with key flags.
constexpr int32_t GetWheelDelta(WPARAM w) { return static_cast<int16_t>(HiWord(w)); }
constexpr WPARAM MakeWheelWParam(int32_t delta, WPARAM keys) {
  return (keys & 0xFFFF) | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
}
// Signed client coordinates of a mouse message's lParam.
constexpr int32_t GetXLParam(LPARAM l) { return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(l))); }
constexpr int32_t GetYLParam(LPARAM l) { return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(l))); }

}  // namespace varnel
