#pragma once
#include <cstdint>
#include <string_view>

#include "platform/ui/GdiTypes.h"
#include "platform/ui/Handle.h"

namespace varnel {

struct WindowTag;
struct InstanceTag;
using HWND = Handle<WindowTag>;
using HINSTANCE = Handle<InstanceTag>;

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// Called with (window, WM_TIMER, timer id, milliseconds since start).
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, uint32_t);

// The one module of the player.
inline constexpr HINSTANCE kModuleInstance = HINSTANCE::FromRaw(1);

// Window styles: WS_CHILD windows live in their parent's client area; the
// others are top-level windows (WS_POPUP without a frame). WS_BORDER and
// WS_CAPTION are accepted and left to the desktop's frame.
inline constexpr uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;

// Class styles (accepted; every window keeps its content across resizes).
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
// The window's procedure is told of double clicks (WM_LBUTTONDBLCLK).
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

// Indexes of GetWindowLongPtr / SetWindowLongPtr.
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWLP_USERDATA = -21;

struct WNDCLASS {
  uint32_t style = 0;
  WNDPROC lpfnWndProc = nullptr;
  HINSTANCE hInstance = kModuleInstance;
  HBRUSH hbrBackground;  // used by DefWindowProc on WM_ERASEBKGND; may be null
  std::u16string_view lpszClassName;
};

// lParam of WM_CREATE.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance;
  uint32_t controlId = 0;
  HWND hwndParent;
  int32_t cy = 0;
  int32_t cx = 0;
  int32_t y = 0;
  int32_t x = 0;
  uint32_t style = 0;
  const char16_t* lpszName = nullptr;
  const char16_t* lpszClass = nullptr;
};

struct PAINTSTRUCT {
  HDC hdc;
  bool fErase = false;  // true when WM_ERASEBKGND did not erase
  RECT rcPaint;
};

}  // namespace varnel
