#pragma once
// Dialogs from templates kept as tables in code.
//
// A template lists the dialog's controls in creation (and tab) order with
// their class, text, id, style and place in pixels of the dialog's client
// area. CreateDialogIndirectParam makes the dialog window (a child when the
// template's style has WS_CHILD, else a top-level window owned by parent),
// its font from the template's face and points, every control with that font
// (WM_SETFONT), adds a COMBOBOX's initial strings (CB_ADDSTRING), and then
// sends WM_INITDIALOG (wParam the first control, lParam initParam) to the
// dialog procedure.
//
// The dialog procedure sees every message of the dialog window first. It
// returns nonzero when it handled one; that value is then the message's
// result (WM_CTLCOLORSTATIC: the brush's Raw()). For messages it leaves (0),
// the dialog's default handling runs: Return sends WM_COMMAND IDOK and Escape
// or closing the window WM_COMMAND IDCANCEL to the dialog procedure (whatever
// it answers, the key is consumed); Tab moves the focus to the next control
// with WS_TABSTOP; the rest goes to DefWindowProc. The dialog's font is
// deleted with its window. All functions: user-interface thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"

namespace varnel {

inline constexpr uint32_t IDOK = 1;
inline constexpr uint32_t IDCANCEL = 2;

using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct DialogItemTemplate {
  std::u16string_view className;  // kStaticClass, kButtonClass, kComboBoxClass or a registered class
  std::u16string_view text;
  uint32_t id = 0;
  uint32_t style = 0;  // WS_CHILD is implied; WS_VISIBLE as the control starts
  RECT rect;
  std::span<const std::u16string_view> initialStrings = {};  // COMBOBOX items
};

struct DialogTemplate {
  uint32_t style = 0;  // WS_CHILD for a form inside another window; WS_VISIBLE shows it at once
  std::u16string_view title;
  int32_t width = 0;
  int32_t height = 0;
  std::u16string_view fontFace = u"Tahoma";
  int32_t fontPoints = 9;
  std::span<const DialogItemTemplate> items;
};

// Null when the window or a control cannot be made.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC procedure,
                               LPARAM initParam);
// The dialog's default handling, for a dialog procedure that wants it first.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool SetDlgItemText(HWND dialog, uint32_t id, std::u16string_view text);
std::u16string GetDlgItemText(HWND dialog, uint32_t id);
LRESULT SendDlgItemMessage(HWND dialog, uint32_t id, UINT message, WPARAM wParam, LPARAM lParam);
bool CheckDlgButton(HWND dialog, uint32_t id, WPARAM check);
WPARAM IsDlgButtonChecked(HWND dialog, uint32_t id);
// The control after (or before) control among the dialog's WS_TABSTOP
// controls that are visible and enabled, wrapping around.
HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous);

}  // namespace varnel
