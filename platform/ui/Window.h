#pragma once
// Window classes, windows, timers, capture and window DCs.
//
// Threads: windows belong to the user-interface thread (the one that made the
// Application) and their procedures run only there. Functions marked "any
// thread" may be called from every thread; functions marked "UI" run on the
// user-interface thread and, called from another thread, are handed to it and
// waited for like a SendMessage (so a UI thread waiting in
// SleepHandlingSentMessages serves them). Every function returns its failure
// value for a null, unknown or destroyed window.
#include <string>
#include <string_view>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// ---- Classes (UI) ---------------------------------------------------------
// false when a class of that name is already registered for the instance
// (the existing class stays in use) or the class has no procedure.
bool RegisterClass(const WNDCLASS& windowClass);
// false while windows of the class exist or when it is not registered.
bool UnregisterClass(std::u16string_view className, HINSTANCE instance);

// ---- Windows --------------------------------------------------------------
// (UI) Creates a window, sends WM_CREATE with a CREATESTRUCT whose
// lpCreateParams is createParam, and shows it when style has WS_VISIBLE. A
// WM_CREATE result of -1 destroys it again and gives null. WS_CHILD windows
// need a parent and lie at (x, y) of its client area; other windows are
// top-level and parent, if given, becomes their owner (destroyed with it).
// The client area is width x height; the initial content is black.
HWND CreateWindowEx(uint32_t exStyle, std::u16string_view className, std::u16string_view windowName, uint32_t style,
                    int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, uint32_t controlId,
                    HINSTANCE instance, void* createParam);
HWND CreateWindow(std::u16string_view className, std::u16string_view windowName, uint32_t style, int32_t x, int32_t y,
                  int32_t width, int32_t height, HWND parent, uint32_t controlId, HINSTANCE instance,
                  void* createParam);
// (UI) Sends WM_DESTROY to the window, destroys its children and owned
// windows the same way, then sends WM_NCDESTROY; its timers die with it and
// messages still queued for it are dropped.
bool DestroyWindow(HWND hwnd);
// (any thread) true while the window exists (also during its WM_DESTROY).
bool IsWindow(HWND hwnd);
// (UI) Returns whether the window was visible before; sends WM_SHOWWINDOW on
// a change and repaints on showing.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);  // any thread
// (UI) Position in the parent's client area (screen for top-level windows)
// and client size. Sends WM_MOVE and WM_SIZE on changes; repaint invalidates.
bool MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
// (any thread) {0, 0, width, height}.
bool GetClientRect(HWND hwnd, RECT* rect);
// (UI) The window's client area in screen coordinates.
bool GetWindowRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* point);  // UI
bool ScreenToClient(HWND hwnd, POINT* point);  // UI
// (UI) A child window alone over the whole screen it is on (a top-level
// window of its own, without a frame, that takes the keyboard; WM_SIZE
// tells its new size), or back in its parent at the place and size it had.
// False for a window that is no child; asking for the state it is in does
// nothing.
bool SetWindowFullScreen(HWND hwnd, bool fullScreen);
bool IsWindowFullScreen(HWND hwnd);  // any thread
// (UI) The part of the screen that shows the window (the primary screen when
// it has none) that windows may use: without the desktop's panels.
bool GetWorkAreaOf(HWND hwnd, RECT* rect);
// (UI) Returns whether the window was disabled before; sends WM_ENABLE on a change.
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);  // any thread
// (any thread) The parent of a child window, the owner of a top-level one.
HWND GetParent(HWND hwnd);
// (any thread) The first child of parent with that control id.
HWND GetDlgItem(HWND parent, uint32_t controlId);
uint32_t GetDlgCtrlID(HWND hwnd);  // any thread
// (any thread) Sends WM_SETTEXT; DefWindowProc keeps the text.
bool SetWindowText(HWND hwnd, std::u16string_view text);
std::u16string GetWindowText(HWND hwnd);

// ---- Window data and procedures (any thread) ------------------------------
// GWLP_USERDATA (read and write), GWLP_ID (read and write), GWLP_HINSTANCE
// and GWL_STYLE (read). Set returns the previous value; 0 on failure.
intptr_t GetWindowLongPtr(HWND hwnd, int index);
intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value);
// Subclassing: replaces the window's procedure and returns the previous one,
// which the new one passes messages on to with CallWindowProc; setting the
// previous one back restores the window. A procedure replaced while a message
// is being handled takes effect with the next message.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC procedure);
WNDPROC GetWindowProc(HWND hwnd);
LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_ERASEBKGND fills the client area with the class
// brush (1) or leaves it (0 without one); WM_PAINT validates; WM_CLOSE
// destroys the window; WM_SETTEXT keeps the text; everything else gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Painting -------------------------------------------------------------
// (any thread) A DC that draws straight onto the window's surface, which is
// presented on screen by the user-interface thread shortly after each drawing
// call; safe from engine threads. GetDC(nullptr) gives a DC of a small
// screen-compatible surface (for CreateCompatibleDC and GetDeviceCaps).
HDC GetDC(HWND hwnd);
bool ReleaseDC(HWND hwnd, HDC hdc);
// (any thread) Marks the whole client area for WM_PAINT, which is sent when no
// posted message is waiting; erase makes the next BeginPaint send WM_ERASEBKGND.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
// (UI) Sends WM_PAINT now when the window is invalid.
bool UpdateWindow(HWND hwnd);
// (UI, inside WM_PAINT) The window DC; sends WM_ERASEBKGND when an erase is due.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// (any thread) Writes the window's current surface as a PNG file.
bool SaveWindowPng(HWND hwnd, const std::string& path);

// ---- Timers (UI) ----------------------------------------------------------
// A periodic timer. Without a procedure the window receives WM_TIMER with
// wParam id; with one, the procedure is called instead. Setting an existing
// (window, id) again restarts it. With a null window a new id is chosen and
// returned. Returns 0 on failure.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t milliseconds, TIMERPROC procedure);
bool KillTimer(HWND hwnd, uintptr_t id);
// Milliseconds since the layer started; the value timer procedures receive.
uint32_t GetTickCount();

// ---- Mouse (UI) -----------------------------------------------------------
// While a window holds the capture, every mouse message goes to it, with
// coordinates in its client area. Taking or releasing the capture sends
// WM_CAPTURECHANGED (lParam: the new holder) to the window that loses it.
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
// Delivers a mouse message as if the pointer did it over hwnd at client (x, y)
// with the key flags; routed like real input (capture included). For tests
// and tools.
bool InjectMouseMessage(HWND hwnd, UINT message, int32_t x, int32_t y, WPARAM keys);

}  // namespace varnel
