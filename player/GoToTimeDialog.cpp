/*
 * Runs a modeless dialog with one line of text and hands that text to the caller's Accept
 * function. Show creates the window at first use and afterwards moves and refills the same one;
 * the answer arrives later, in Procedure, which finds its object through the window's user data.
 * Hiding keeps the window for the next question, while Destroy ends it.
 */
#include "player/GoToTimeDialog.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace varnel {
namespace {

constexpr int32_t kWidth = 330, kHeight = 96;
// Rectangles are left, top, right, bottom: the edit line from 10 to 320 leaves a margin of 10 on
// both sides of the width of 330.
const DialogItemTemplate kItems[] = {
    {kStaticClass,
     u"Date and time (YYYY-MM-DD hh:mm:ss), or a time of the recording's first day:",
     100,
     SS_LEFT | WS_VISIBLE,
     {10, 8, 320, 40}},
    {kEditClass, u"", GoToTimeDialog::kTimeLine, WS_VISIBLE | WS_TABSTOP, {10, 42, 320, 62}},
    {kButtonClass, u"Go", IDOK, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, {170, 68, 242, 90}},
    {kButtonClass, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, {248, 68, 320, 90}},
};

}  // namespace

GoToTimeDialog::~GoToTimeDialog() { Destroy(); }

bool GoToTimeDialog::Show(HWND owner, int32_t x, int32_t y, const std::u16string& initial, Accept accept) {
  // Replaced at each Show, so a window used again answers to its latest caller.
  accept_ = std::move(accept);
  if (!hwnd_) {
    DialogTemplate t;
    t.title = u"Go to a time";
    t.width = kWidth;
    t.height = kHeight;
    t.items = kItems;
    hwnd_ = CreateDialogIndirectParam(kModuleInstance, t, owner, &GoToTimeDialog::Procedure,
                                      reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return false;
  }
  MoveWindow(hwnd_, x, y, kWidth, kHeight, false);
  SetDlgItemText(hwnd_, kTimeLine, initial);
  ShowWindow(hwnd_, SW_SHOW);
  HWND line = GetDlgItem(hwnd_, kTimeLine);
  SetFocus(line);
  SendMessage(line, EM_SETSEL, 0, -1);
  return true;
}

void GoToTimeDialog::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void GoToTimeDialog::Destroy() {
  if (!hwnd_) return;
  // Cleared first, so that messages sent while the window is being destroyed find no object in
  // Procedure.
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

bool GoToTimeDialog::IsShown() const { return hwnd_ && IsWindowVisible(hwnd_); }

intptr_t GoToTimeDialog::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA, lParam);
    return 1;
  }
  auto* self = reinterpret_cast<GoToTimeDialog*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // Messages that come before WM_INITDIALOG find no object yet and are left to the default
  // handling.
  if (!self || message != WM_COMMAND) return 0;
  const uint32_t id = LoWord(wParam);
  if (id == IDCANCEL) {
    self->Hide();
  } else if (id == IDOK) {
    // The answer may open a message box: the dialog keeps its text meanwhile.
    const std::u16string text = GetDlgItemText(hwnd, kTimeLine);
    // Without an Accept function OK simply closes; a false answer leaves the dialog up with the
    // text as typed.
    if (!self->accept_ || self->accept_(text)) self->Hide();
  }
  return 1;
}

}  // namespace varnel
