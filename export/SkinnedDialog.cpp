/*
 * Keeps the dialog's whole look in one bitmap, background_: LoadBackground builds it from the
 * skin, the buttons and DrawNote paint into it, and Present copies parts of it to the window.
 * Create leads to Procedure, which ties the window to the object through GWLP_USERDATA at
 * WM_INITDIALOG; Handle then passes messages to the button set or to the derived class's hooks.
 * Once the window is gone, window_ and background_ are empty and the drawing methods do nothing.
 */
#include "export/SkinnedDialog.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDc.h"
#include "skin/SkinApi.h"
#include "skin/SkinButtonFace.h"

namespace varnel {
namespace {

// The halves are signed: 0xFFFF has to become -1, a point just left of the client area, and not
// 65535.
int32_t PointerX(LPARAM lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
int32_t PointerY(LPARAM lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

}  // namespace

SkinnedDialog::SkinnedDialog(SkinResourceId background, DialogTemplate dialogTemplate, int32_t stripHeight)
    : backgroundId_(background), template_(dialogTemplate), stripHeight_(stripHeight) {}

// The user data is cleared first, so that messages arriving during DestroyWindow find no object;
// the derived part is already destroyed and its hooks must not run. The handle is copied because
// ReleaseWindowResources empties window_.
SkinnedDialog::~SkinnedDialog() {
  if (window_) {
    SetWindowLongPtr(window_, GWLP_USERDATA, 0);
    const HWND window = window_;
    ReleaseWindowResources();
    DestroyWindow(window);
  }
}

// Procedure sets window_ during this call, so OnInit has already run when it returns. A second
// call keeps the existing window and its owner.
bool SkinnedDialog::Create(HWND owner) {
  if (window_) return true;
  owner_ = owner;
  return static_cast<bool>(
      CreateDialogIndirectParam(kModuleInstance, template_, owner, Procedure, reinterpret_cast<LPARAM>(this)));
}

// An owner whose client origin is at (100, 50) on the screen puts the dialog at (784, 354).
// Without an owner the offset counts from the screen's origin.
void SkinnedDialog::PlaceBesideOwner() {
  if (!window_) return;
  POINT origin{0, 0};
  if (owner_) ClientToScreen(owner_, &origin);
  MoveWindow(window_, origin.x + kOffset.x, origin.y + kOffset.y, RectWidth(rect_), RectHeight(rect_), true);
}

void SkinnedDialog::Show(bool show) {
  if (window_) ShowWindow(window_, show ? SW_SHOW : SW_HIDE);
}

// Needs window_, which is set by the time OnInit runs. The returned pointer refers into buttons_,
// which is cleared with the window, so don't use it after that.
ImageButton* SkinnedDialog::AddButton(std::u16string_view name, uint32_t id, uint32_t repeatMs) {
  ImageButton& button = buttons_.Create(name, id, true, true, false);
  button.SetFace(SkinButtonFace(static_cast<unsigned short>(id)));
  RECT rect{};
  SMAPI_GetResourceRect(static_cast<unsigned short>(id), &rect);
  button.SetRect(rect);
  button.SetOwner(window_);
  button.SetAutoRepeat(repeatMs > 0, repeatMs);
  return &button;
}

template <typename F>
void SkinnedDialog::DrawIntoBackground(F&& draw) {
  if (!background_) return;
  MemoryDc memory;
  SelectedObject selected(memory, background_.Get());
  draw(memory.Get());
}

void SkinnedDialog::DrawNote(const RECT& area, std::u16string_view text) {
  // background_ may already carry an earlier note, so the clean pixels come from the skin's own
  // bitmap. Without this copy new text would be drawn over the old, as its background mode is
  // transparent.
  OwnedBitmap skin(SMAPI_GetResourceBitmapHandle(static_cast<unsigned short>(backgroundId_)));
  if (!skin) return;
  DrawIntoBackground([&](HDC dc) {
    {
      MemoryDc original;
      SelectedObject selected(original, skin.Get());
      BitBlt(dc, area.left, area.top, RectWidth(area), RectHeight(area), original, area.left, area.top, SRCCOPY);
    }
    if (text.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(150, 160, 170));
    RECT r = area;
    DrawText(dc, text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX);
  });
  // Present selects background_ itself, so it waits until the drawing above has let go of it.
  Present(area);
}

void SkinnedDialog::LoadBackground() {
  OwnedBitmap skin(SMAPI_GetResourceBitmapHandle(static_cast<unsigned short>(backgroundId_)));
  RECT skinRect{};
  SMAPI_GetResourceRect(static_cast<unsigned short>(backgroundId_), &skinRect);
  const int32_t width = RectWidth(skinRect), height = RectHeight(skinRect);
  // Set even when the skin bitmap is missing, since the window's size comes from it. A 300 x 200
  // skin with a strip of 40 gives 300 x 240; the strip fills rows 200 to 239 in the colour found
  // at (150, 196).
  rect_ = {0, 0, width, height + stripHeight_};
  // Without a strip the skin bitmap itself becomes the back buffer, and stripBrush_ stays empty.
  if (stripHeight_ <= 0 || !skin) {
    background_ = std::move(skin);
    return;
  }
  WindowDc window(window_);
  background_.Reset(CreateCompatibleBitmap(window, width, height + stripHeight_));
  MemoryDc original;
  SelectedObject selectedSkin(original, skin.Get());
  // Inside the skin's frame, below its last controls.
  stripColour_ = GetPixel(original, width / 2, height - 4);
  stripBrush_.Reset(CreateSolidBrush(stripColour_));
  DrawIntoBackground([&](HDC dc) {
    BitBlt(dc, 0, 0, width, height, original, 0, 0, SRCCOPY);
    FillRect(dc, RECT{0, height, width, height + stripHeight_}, stripBrush_.Get());
  });
}

void SkinnedDialog::Present(const RECT& rect) {
  if (!background_ || !window_) return;
  WindowDc dc(window_);
  MemoryDc memory;
  SelectedObject selected(memory, background_.Get());
  BitBlt(dc, rect.left, rect.top, RectWidth(rect), RectHeight(rect), memory, rect.left, rect.top, SRCCOPY);
}

void SkinnedDialog::ReleaseWindowResources() {
  buttons_.Clear();
  background_.Reset();
  window_ = {};
}

intptr_t SkinnedDialog::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<SkinnedDialog*>(lParam);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, lParam);
    dialog->window_ = hwnd;
    return dialog->Handle(message, wParam, lParam);
  }
  // Null before WM_INITDIALOG and after the window is released; 0 then leaves the message to the
  // default handling.
  auto* dialog = reinterpret_cast<SkinnedDialog*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  return dialog ? dialog->Handle(message, wParam, lParam) : 0;
}

intptr_t SkinnedDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The buttons must exist before they are painted below. background_ is still empty here, so
      // a note drawn from OnInit does not appear.
      OnInit();
      LoadBackground();
      MoveWindow(window_, 0, 0, RectWidth(rect_), RectHeight(rect_), false);
      DrawIntoBackground([this](HDC dc) { buttons_.Paint(dc); });
      Present(rect_);
      return 1;
    }
    case WM_PAINT: {
      PaintScope paint(window_);
      Present(rect_);
      return 1;
    }
    // Returning 1 reports the background as erased, so no default fill covers the picture.
    case WM_ERASEBKGND: Present(rect_); return 1;
    case WM_SHOWWINDOW:
      // Placed at each showing, so the dialog catches up with an owner that moved while it was
      // hidden.
      if (wParam) PlaceBesideOwner();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: {
      const int32_t x = PointerX(lParam), y = PointerY(lParam);
      // This changes only the back buffer; WM_BUTTON_DRAWN brings the rectangle to copy to the
      // window.
      DrawIntoBackground([&](HDC dc) {
        if (message == WM_LBUTTONDOWN) buttons_.ButtonDown(dc, kPointerLeft, x, y);
        else if (message == WM_LBUTTONUP) buttons_.ButtonUp(dc, kPointerLeft, x, y);
        else buttons_.MouseMove(dc, PointerButtonCodeFromKeys(wParam), x, y);
      });
      return 1;
    }
    case WM_BUTTON_DRAWN:
      if (lParam) Present(*reinterpret_cast<const RECT*>(lParam));
      return 1;
    case WM_BUTTON_REDRAW:
      if (wParam) {
        auto* button = reinterpret_cast<ImageButton*>(wParam);
        DrawIntoBackground([button](HDC dc) { button->Paint(dc); });
        Present(button->Rect());
      }
      return 1;
    case WM_TIMER: return buttons_.OnTimer(wParam) ? 1 : 0;
    case WM_BUTTON_CLICK: OnButtonClick(static_cast<uint32_t>(wParam)); return 1;
    case WM_BUTTON_REPEAT_END: OnButtonRepeatEnd(static_cast<uint32_t>(wParam)); return 1;
    case WM_COMMAND:
      // A control that has the id IDCANCEL sends its handle in lParam, so it goes on to OnCommand
      // instead.
      if ((wParam & 0xFFFF) == IDCANCEL && lParam == 0) {
        // The system's close command (or Escape): the owner decides.
        if (onCloseRequest) onCloseRequest();
        return 1;
      }
      return OnCommand(static_cast<uint32_t>(wParam & 0xFFFF), static_cast<uint16_t>(wParam >> 16)) ? 1 : 0;
    // The returned brush fills behind the control; with the same text background colour the label
    // blends into the strip.
    case WM_CTLCOLORSTATIC:
      if (!stripBrush_) return 0;
      SetTextColor(HDC::FromRaw(wParam), RGB(150, 160, 170));
      SetBkColor(HDC::FromRaw(wParam), stripColour_);
      return static_cast<intptr_t>(stripBrush_.Get().Raw());
    case WM_HSCROLL:
      if (lParam) OnScroll(GetDlgCtrlID(HWND::FromRaw(static_cast<uintptr_t>(lParam))));
      return 1;
    case WM_DESTROY:
      // Must come before the release, which empties window_. The destructor's own DestroyWindow
      // does not reach this case, as it has cleared the user data already.
      SetWindowLongPtr(window_, GWLP_USERDATA, 0);
      ReleaseWindowResources();
      return 0;
    default: return 0;
  }
}

}  // namespace varnel
