#pragma once
// The standard controls of the window layer: the classes "STATIC", "BUTTON",
// "COMBOBOX", "EDIT" and the trackbar, registered for every instance while an
// Application runs.
//
// STATIC draws its text itself with the raster layer: before each paint it
// asks its parent WM_CTLCOLORSTATIC (wParam its DC, lParam the control) and
// fills its client area with the returned brush (black when the parent gives
// none), in the DC's text colour and background mode as the parent left them.
// BUTTON (push buttons, check boxes and radio buttons), COMBOBOX (drop-down
// lists) and EDIT (a single line of text the user types; its window text is
// what it holds, WM_SETTEXT replaces it) are
// the toolkit's own widgets; they ask WM_CTLCOLORSTATIC before they paint as
// well and take the returned brush's colour as background and the text colour
// for their text. Notifications reach the parent as WM_COMMAND, sent: wParam
// MakeWParam(control id, code), lParam the control's window (Raw()); the
// trackbar (a horizontal slider of whole positions) tells each move the user
// makes as WM_HSCROLL instead, never the program's own TBM_SETPOS.
// All controls keep WM_SETFONT / WM_GETFONT and draw with that font.
#include <cstdint>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

inline constexpr char16_t kStaticClass[] = u"STATIC";
inline constexpr char16_t kButtonClass[] = u"BUTTON";
inline constexpr char16_t kComboBoxClass[] = u"COMBOBOX";
inline constexpr char16_t kEditClass[] = u"EDIT";
inline constexpr char16_t kTrackbarClass[] = u"msctls_trackbar32";

// STATIC styles (low bits: SS_LEFT 0, SS_CENTER 1, SS_RIGHT 2).
inline constexpr uint32_t SS_LEFT = 0x0000;
inline constexpr uint32_t SS_CENTER = 0x0001;
inline constexpr uint32_t SS_RIGHT = 0x0002;
inline constexpr uint32_t SS_NOTIFY = 0x0100;
inline constexpr uint32_t SS_CENTERIMAGE = 0x0200;  // text centred vertically

// BUTTON styles (low four bits: the kind).
inline constexpr uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x0003;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x0009;
inline constexpr uint32_t BS_NOTIFY = 0x4000;

// EDIT: selects the text from wParam to lParam (-1: to the end), so that
// what the user types replaces it.
inline constexpr UINT EM_SETSEL = 0x00B1;

// COMBOBOX styles.
inline constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
inline constexpr uint32_t CBS_SORT = 0x0100;

// Window styles of the form controls.
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;

// BUTTON messages and states.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr uint16_t BN_CLICKED = 0;

// COMBOBOX messages; CB_ERR for a missing item.
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;  // lParam: char16_t buffer, zero-terminated
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr uint16_t CBN_SELCHANGE = 1;

// Trackbar messages: the range's ends (lParam) and the position (TBM_SETPOS:
// lParam, clamped to the range); WM_HSCROLL codes: a drag's moves, and a
// move by key or click on the track.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr uint16_t TB_THUMBPOSITION = 4;
inline constexpr uint16_t TB_THUMBTRACK = 5;

constexpr WPARAM MakeWParam(uint32_t low, uint32_t high) {
  return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}

// (UI) Registers the five classes; the Application does it at its start.
void RegisterControlClasses();

}  // namespace varnel
