/*
 * Builds a dialog window and its controls from an in-memory template and gives it the default
 * keyboard and close behaviour. CreateDialogIndirectParam hands a heap-allocated record to the
 * window through its creation parameter; the window procedure files it under the handle, offers
 * messages to the caller's procedure first and lets DefDlgProc take what that leaves. The record
 * lives until WM_NCDESTROY. The map has no lock, so creation, messages and tab lookup belong on
 * the user-interface thread.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"

namespace varnel {
namespace {

constexpr char16_t kDialogClass[] = u"VarnelDialog";

// Owns the font for as long as the dialog lives, because the controls are given only its raw
// handle.
struct DialogRecord {
  DLGPROC procedure = nullptr;
  OwnedFont font;
  std::vector<HWND> controls;  // template order
};

// The dialogs alive; user-interface thread only.
std::map<uint32_t, std::unique_ptr<DialogRecord>>& Dialogs() {
  static std::map<uint32_t, std::unique_ptr<DialogRecord>> dialogs;
  return dialogs;
}

DialogRecord* Find(HWND hwnd) {
  auto it = Dialogs().find(hwnd.value);
  return it == Dialogs().end() ? nullptr : it->second.get();
}

LRESULT DialogWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
    // Ownership passes from the creation parameter to the map here. It has to happen before Find,
    // which would otherwise return null for a new dialog.
    Dialogs()[hwnd.value].reset(static_cast<DialogRecord*>(create->lpCreateParams));
  }
  DialogRecord* dialog = Find(hwnd);
  if (dialog && dialog->procedure && message != WM_CREATE) {
    // A non-zero answer ends the handling; zero lets the message go on to DefDlgProc. WM_NCDESTROY
    // is the exception: the procedure sees it, but its answer is ignored so that the record is
    // still erased.
    if (const intptr_t handled = dialog->procedure(hwnd, message, wParam, lParam)) {
      if (message != WM_NCDESTROY) return handled;
    }
  }
  if (message == WM_NCDESTROY) {
    Dialogs().erase(hwnd.value);
    return 0;
  }
  return DefDlgProc(hwnd, message, wParam, lParam);
}

void RegisterDialogClass() {
  WNDCLASS c;
  c.lpfnWndProc = DialogWindowProcedure;
  c.lpszClassName = kDialogClass;
  RegisterClass(c);  // false once registered: the class stays in use
}

}  // namespace

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC procedure,
                               LPARAM initParam) {
  RegisterDialogClass();
  if ((dialog.style & WS_CHILD) && !IsWindow(parent)) return nullptr;
  auto record = std::make_unique<DialogRecord>();
  record->procedure = procedure;
  // Points become pixels at 96 per inch, negated because a negative height asks for the character
  // size and not the cell: 9 points give 9 * 96 / 72 = 12, passed as -12.
  record->font.Reset(CreateFont(-MulDiv(dialog.fontPoints, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                dialog.fontFace));
  // The raw pointer stays usable after release() because the map owns the record from WM_CREATE
  // on.
  DialogRecord* kept = record.get();
  // Visibility is held back until the controls exist and WM_INITDIALOG has run, so the dialog
  // never appears half built.
  const uint32_t style = dialog.style & ~WS_VISIBLE;
  HWND hwnd = CreateWindow(kDialogClass, dialog.title, style, 0, 0, dialog.width, dialog.height, parent, 0, instance,
                           record.release());
  if (!hwnd) return nullptr;  // WM_CREATE took the record, or it was never made
  for (const DialogItemTemplate& item : dialog.items) {
    HWND control = CreateWindow(item.className, item.text, item.style | WS_CHILD, item.rect.left, item.rect.top,
                                RectWidth(item.rect), RectHeight(item.rect), hwnd, item.id, instance, nullptr);
    if (!control) {
      // One failed control gives up the whole dialog; the record goes with the window's
      // WM_NCDESTROY.
      DestroyWindow(hwnd);
      return nullptr;
    }
    kept->controls.push_back(control);
    SendMessage(control, WM_SETFONT, kept->font.Get().Raw(), 0);
    for (std::u16string_view text : item.initialStrings) {
      // A string_view need not end in a null, so a terminated copy is sent. SendMessage waits for
      // the answer, which keeps the copy alive long enough.
      std::u16string copy(text);
      SendMessage(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    }
  }
  SendMessage(hwnd, WM_SETFONT, kept->font.Get().Raw(), 0);
  if (procedure) {
    const HWND first = kept->controls.empty() ? HWND{} : kept->controls.front();
    // Called directly, with the first control in template order, or zero if there is none. The
    // return value is not used, so no focus is set on its account.
    procedure(hwnd, WM_INITDIALOG, static_cast<WPARAM>(first.Raw()), initParam);
  }
  if (dialog.style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* dialog = Find(hwnd);
  // Calls the procedure straight away, past the window procedure, so an unhandled command does not
  // come back here.
  auto command = [&](uint32_t id) {
    if (dialog && dialog->procedure) dialog->procedure(hwnd, WM_COMMAND, MakeWParam(id, 0), 0);
  };
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        command(IDOK);
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        command(IDCANCEL);
        return 0;
      }
      if (wParam == VK_TAB) {
        // A negative key state means Shift is down, which turns the direction round.
        if (HWND next = GetNextDlgTabItem(hwnd, GetFocus(), GetKeyState(static_cast<int>(VK_SHIFT)) < 0))
          SetFocus(next);
        return 0;
      }
      return 0;
    // Closing only reports IDCANCEL; the window stays until the dialog's procedure destroys it.
    case WM_CLOSE: command(IDCANCEL); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

bool SetDlgItemText(HWND dialog, uint32_t id, std::u16string_view text) {
  return SetWindowText(GetDlgItem(dialog, id), text);
}

std::u16string GetDlgItemText(HWND dialog, uint32_t id) { return GetWindowText(GetDlgItem(dialog, id)); }

LRESULT SendDlgItemMessage(HWND dialog, uint32_t id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control gives 0, the same as a control that answers 0.
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

bool CheckDlgButton(HWND dialog, uint32_t id, WPARAM check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return false;
  SendMessage(control, BM_SETCHECK, check, 0);
  return true;
}

WPARAM IsDlgButtonChecked(HWND dialog, uint32_t id) {
  return static_cast<WPARAM>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous) {
  DialogRecord* record = Find(dialog);
  if (!record) return nullptr;
  std::vector<HWND> stops;
  // The stops are collected afresh on each call, so controls hidden or disabled since the last one
  // are skipped.
  for (HWND c : record->controls)
    if ((GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c)) stops.push_back(c);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), control);
  // The focus may be on something that is not a stop, such as a control just disabled; the search
  // then starts from the matching end.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  const size_t i = static_cast<size_t>(it - stops.begin());
  // Adding size - 1 steps back without going below zero. With three stops, back from 0 is (0 + 2)
  // % 3 = 2, and forward from 2 is (2 + 1) % 3 = 0.
  return stops[(i + (previous ? stops.size() - 1 : 1)) % stops.size()];
}

}  // namespace varnel
