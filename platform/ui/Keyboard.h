#pragma once
// Keyboard input and focus. Key messages go to the window that has the focus:
// a top-level window clicked, a standard control clicked or tabbed to, or any
// window given it with SetFocus. A key that a standard control does not use
// goes on to its parent, so that a dialog sees Return, Escape and Tab pressed
// over its controls.
#include <cstdint>
#include <string_view>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// Virtual keys as the original platform numbers them; letters and digits are
// their upper-case ASCII codes.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_F1 = 0x70;  // F1..F12 are 0x70..0x7B
inline constexpr WPARAM VK_F11 = VK_F1 + 10;

// (UI) Gives hwnd the keyboard focus; sends WM_KILLFOCUS to the window that
// loses it and WM_SETFOCUS to hwnd. Returns the previous focus window.
HWND SetFocus(HWND hwnd);
// (any thread) The window with the focus, or null.
HWND GetFocus();
// (any thread) Bit 15 set while VK_CONTROL or VK_SHIFT was held for the key
// or mouse message being handled.
int16_t GetKeyState(int virtualKey);
// (UI) Delivers WM_KEYDOWN / WM_KEYUP for virtualKey to hwnd with the
// modifiers (MK_CONTROL, MK_SHIFT) held, as the keyboard would. For tests and tools.
bool InjectKeyMessage(HWND hwnd, UINT message, WPARAM virtualKey, WPARAM modifiers);
// (UI) Types text into hwnd as the keyboard would, one key pressed and
// released per character ('\r' Return, '\x1b' Escape); a key the window
// does not take goes on to its parents as a real key does. A standard
// control (EDIT) edits its text so. For tests and tools.
bool InjectTypedText(HWND hwnd, std::u16string_view text);

}  // namespace varnel
