/*
 * Runs a button's states from pointer events, draws the picture of the current state and reports
 * to the owner window by messages. Create wipes the rectangle, owner, faces and options, so their
 * setters come after it. An event that changes the state repaints at once if it has a device
 * context. While an auto-repeating button is held, a timer on the owner window comes back through
 * OnRepeatTimer and becomes clicks.
 */
#include "skin/ImageButton.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace varnel {
namespace {

constexpr uint32_t kDefaultRepeatInterval = 10;
// Longest name kept, in UTF-16 units; Create drops the rest silently.
constexpr size_t kNameLength = 59;

void ClearFace(ButtonFace& face) {
  for (OwnedBitmap& b : face) b.Reset();
}

}  // namespace

ImageButton::~ImageButton() { Destroy(); }

void ImageButton::Create(std::u16string_view name, uint32_t id, bool visible, bool enabled, bool toggle) {
  // Runs before the fields are reset, because stopping a running timer needs the old owner and id.
  Destroy();
  autoRepeat_ = checked_ = notifyOnPress_ = transparent_ = false;
  repeatInterval_ = 0;
  rect_ = RECT{};
  owner_ = nullptr;
  transparentColour_ = 0;
  name_ = name.substr(0, kNameLength);
  id_ = id;
  visible_ = visible;
  enabled_ = enabled;
  toggle_ = toggle;
  state_ = enabled ? ButtonState::Normal : ButtonState::Disabled;
}

void ImageButton::SetFace(ButtonFace face) { normalFace_ = std::move(face); }

void ImageButton::SetCheckedFace(ButtonFace face) { checkedFace_ = std::move(face); }

void ImageButton::SetAutoRepeat(bool repeat, uint32_t intervalMs) {
  autoRepeat_ = repeat;
  repeatInterval_ = intervalMs;
}

void ImageButton::SetTransparent(COLORREF key) {
  transparent_ = true;
  transparentColour_ = key;
}

void ImageButton::Draw(HDC hdc, ButtonState drawState, bool visible, bool toggle, bool checked) {
  if (!visible) return;
  // checked_ counts only for a toggle; other buttons keep the normal face whatever its value.
  const ButtonFace& face = toggle && checked ? checkedFace_ : normalFace_;
  const int s = static_cast<int>(drawState);
  if (s < 0 || s > 3) return;
  HBITMAP bitmap = face[s].Get();
  // Only the disabled state borrows the normal picture. Another state without one draws nothing
  // and posts no WM_BUTTON_DRAWN.
  if (!bitmap && drawState == ButtonState::Disabled) bitmap = face[0].Get();
  if (!bitmap) return;
  {
    MemoryDc source(hdc);
    SelectedObject selected(source, bitmap);
    const int32_t w = RectWidth(rect_), h = RectHeight(rect_);
    if (transparent_) TransparentBlt(hdc, rect_.left, rect_.top, w, h, source, 0, 0, w, h, transparentColour_);
    else BitBlt(hdc, rect_.left, rect_.top, w, h, source, 0, 0, SRCCOPY);
  }
  if (owner_) PostMessage(owner_, WM_BUTTON_DRAWN, id_, reinterpret_cast<LPARAM>(&rect_));
}

void ImageButton::Paint(HDC hdc) { Draw(hdc, state_, visible_, toggle_, checked_); }

// The right and bottom edges lie outside: with left 10 and right 20, x = 19 hits and x = 20
// misses.
bool ImageButton::Inside(int32_t x, int32_t y) const { return PtInRect(rect_, POINT{x, y}); }

// The timer carries the button's id, so repeating buttons of one owner need different ids or they
// would replace each other's timer. A zero interval is overwritten for good, and RepeatInterval
// then reports the default.
void ImageButton::StartRepeat() {
  if (repeatInterval_ == 0) repeatInterval_ = kDefaultRepeatInterval;
  repeating_ = true;
  SetTimer(owner_, id_, repeatInterval_, nullptr);
}

void ImageButton::StopRepeat() {
  KillTimer(owner_, id_);
  repeating_ = false;
}

// Sends the flags as they are now; a releasing toggle flips checked_ first, so the owner reads the
// new value.
void ImageButton::PostClick() { PostMessage(owner_, WM_BUTTON_CLICK, id_, MakeLParam(toggle_, checked_)); }

bool ImageButton::OnButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) {
  if (!enabled_ || !visible_ || code != kPointerLeft) return false;
  if (Inside(x, y)) {
    // A second press while held is ignored, which keeps the timer from being restarted and the
    // owner from being told twice.
    if (state_ == ButtonState::Pressed) return false;
    state_ = ButtonState::Pressed;
    if (autoRepeat_) StartRepeat();
    if (notifyOnPress_) PostMessage(owner_, WM_BUTTON_PRESS, id_, 0);
  } else {
    if (state_ == ButtonState::Normal) return false;
    state_ = ButtonState::Normal;
  }
  if (hdc) Paint(hdc);
  return true;
}

bool ImageButton::OnButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) {
  if (!enabled_ || !visible_) return false;
  if (autoRepeat_) StopRepeat();
  if (code != kPointerLeft) return false;
  if (Inside(x, y)) {
    // A press begun outside leaves the button Normal, and dragging in makes it Hover. Its release
    // ends here without a click.
    if (state_ == ButtonState::Hover) return false;
    if (state_ == ButtonState::Pressed) {
      if (toggle_) checked_ = !checked_;
      // A button that notifies on press has already reported. A repeating one has sent its clicks
      // from the timer, so its release only marks the end.
      if (!notifyOnPress_) {
        if (autoRepeat_) PostMessage(owner_, WM_BUTTON_REPEAT_END, id_, 0);
        else PostClick();
      }
    }
    state_ = ButtonState::Hover;
  } else {
    if (state_ == ButtonState::Normal) return false;
    state_ = ButtonState::Normal;
  }
  if (hdc) Paint(hdc);
  return true;
}

bool ImageButton::OnMouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) {
  if (!enabled_ || !visible_) return false;
  const bool inside = Inside(x, y);
  if (autoRepeat_ && state_ == ButtonState::Pressed && !inside) {
    StopRepeat();
    PostMessage(owner_, WM_BUTTON_REPEAT_END, id_, 0);
  }
  // Without the left button the state simply follows the pointer. With it held, only Normal and
  // Hover change places; Pressed survives leaving the rectangle, so coming back and releasing
  // inside still counts.
  ButtonState wanted = state_;
  if (code != kPointerLeft) {
    wanted = inside ? ButtonState::Hover : ButtonState::Normal;
  } else if (inside && state_ == ButtonState::Normal) {
    wanted = ButtonState::Hover;
  } else if (!inside && state_ == ButtonState::Hover) {
    wanted = ButtonState::Normal;
  }
  if (wanted == state_) return false;
  state_ = wanted;
  if (hdc) Paint(hdc);
  return true;
}

void ImageButton::OnRepeatTimer() {
  // A timer left running after its press ended would fire for ever.
  if (!repeating_ || !autoRepeat_) {
    StopRepeat();
    return;
  }
  PostClick();
}

// Id, rectangle and owner stay, so this can be repeated; a button without faces draws nothing.
void ImageButton::Destroy() {
  // A button that goes away while held must not leave its timer running.
  if (repeating_) StopRepeat();
  ClearFace(normalFace_);
  ClearFace(checkedFace_);
}

// The state is stored as given, not derived from enabled. The posted message carries this button's
// address, so the button must outlive its handling.
void ImageButton::SetEnabled(bool enabled, ButtonState state) {
  enabled_ = enabled;
  state_ = state;
  if (owner_) PostMessage(owner_, WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rect_));
}

void ImageButton::SetChecked(bool checked) {
  checked_ = checked;
  if (owner_) SendMessage(owner_, WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rect_));
}

}  // namespace varnel
