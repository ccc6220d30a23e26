/*
 * Runs skinned buttons that have no window of their own: the owner passes in pointer events, and
 * the buttons change state, redraw and answer with messages. A press, a release or a move goes
 * through a ButtonList to its first button and from there along the next links to the last.
 * Holding an auto-repeat button starts a timer on the owner window, whose procedure posts clicks
 * until a release, a move off the button or Destroy stops it. Create clears the owner and the
 * link, so it has to come before the owner is set and the button is appended.
 */
#include "skin/ImageButton.h"

#include <cstdio>

#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace varnel {
namespace {

// Both live on the user-interface thread, where every pointer event and
// timer of a button is handled.
uint32_t creationCount = 0;
// The timer procedure receives only a window and a timer id, so it finds its button here. One
// pointer means one repeating button at a time.
ImageButton* currentRepeatButton = nullptr;

constexpr uint32_t kDefaultRepeatInterval = 10;

void DeleteFace(ButtonFace& face) {
  for (HBITMAP& b : face.bitmap) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

// Old and new handles are compared state by state, so passing the same bitmap for the same state
// keeps it. A bitmap moved to another state in one call would be deleted while still in use.
void ReplaceFace(ButtonFace& face, HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled) {
  const HBITMAP next[4] = {normal, hover, pressed, disabled};
  for (int s = 0; s < 4; ++s) {
    if (face.bitmap[s] && face.bitmap[s] != next[s]) DeleteObject(face.bitmap[s]);
    face.bitmap[s] = next[s];
  }
}

LPARAM ClickParam(const ImageButton& b) { return MakeLParam(b.toggle, b.checked); }

}  // namespace

ImageButton::~ImageButton() { Destroy(); }

uint32_t ImageButton::CreationCount() { return creationCount; }
ImageButton* ImageButton::CurrentRepeatButton() { return currentRepeatButton; }

void ImageButton::Create(std::u16string_view buttonName, uint32_t buttonId, bool isVisible, bool isEnabled,
                         bool isToggle) {
  ++creationCount;
  // This must come before owner is cleared, since stopping a running repeat needs the old owner
  // and id to kill the timer.
  Destroy();
  enabled = visible = autoRepeat = toggle = checked = notifyOnPress = 0;
  repeatInterval = 0;
  rect = RECT{};
  owner = nullptr;
  next = nullptr;
  transparent = 0;
  transparentColour = 0;
  char generated[32];
  // The remainder keeps the number to four digits, so the 10001st button is named ImageButton_0001
  // again: generated names are not unique.
  std::snprintf(generated, sizeof generated, "ImageButton_%04u", creationCount % 10000u);
  size_t n = 0;
  if (!buttonName.empty()) {
    // Names are cut at 59 characters to leave room for the terminator.
    for (; n < buttonName.size() && n + 1 < std::size(name); ++n) name[n] = buttonName[n];
  } else {
    for (; generated[n] && n + 1 < std::size(name); ++n) name[n] = static_cast<char16_t>(generated[n]);
  }
  name[n] = u'\0';
  id = buttonId;
  visible = isVisible;
  enabled = isEnabled;
  toggle = isToggle;
  state = isEnabled ? ButtonState::Normal : ButtonState::Disabled;
}

void ImageButton::SetFace(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled) {
  ReplaceFace(normalFace, normal, hover, pressed, disabled);
}

void ImageButton::SetCheckedFace(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled) {
  ReplaceFace(checkedFace, normal, hover, pressed, disabled);
}

void ImageButton::Draw(HDC hdc, ButtonState drawState, bool isVisible, bool isToggle, bool isChecked) {
  if (!isVisible) return;
  const ButtonFace& face = isToggle && isChecked ? checkedFace : normalFace;
  const int s = static_cast<int>(drawState);
  if (s < 0 || s > 3) return;
  HBITMAP bitmap = face.bitmap[s];
  // Only the disabled state falls back on the normal picture. A missing hover or pressed bitmap
  // draws nothing and posts nothing.
  if (!bitmap && drawState == ButtonState::Disabled) bitmap = face.bitmap[0];
  if (!bitmap) return;
  HDC source = CreateCompatibleDC(hdc);
  HBITMAP previous = SelectObject(source, bitmap);
  const int32_t w = RectWidth(rect), h = RectHeight(rect);
  if (transparent)
    TransparentBlt(hdc, rect.left, rect.top, w, h, source, 0, 0, w, h, transparentColour);
  else
    BitBlt(hdc, rect.left, rect.top, w, h, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
  // The posted message carries a pointer into this button, so the button must still exist when the
  // owner handles it.
  if (owner) PostMessage(owner, WM_BUTTON_DRAWN, id, reinterpret_cast<LPARAM>(&rect));
}

void ImageButton::Paint(HDC hdc) { Draw(hdc, state, visible, toggle, checked); }

// Later buttons are drawn over earlier ones where their rects overlap.
void ImageButton::PaintList(HDC hdc) {
  for (ImageButton* b = this; b; b = b->next) b->Paint(hdc);
}

// PtInRect leaves out the right and bottom edges: a rect from 10 to 20 contains 10 but not 20, so
// adjoining buttons never both match.
bool ImageButton::Inside(int32_t x, int32_t y) const { return PtInRect(rect, POINT{x, y}); }

void ImageButton::StartRepeat() {
  if (repeatInterval == 0) repeatInterval = kDefaultRepeatInterval;
  currentRepeatButton = this;
  // The button's id doubles as the timer id, so it must be unique among the owner's timers. The
  // first repeated click comes after one full interval, not at the press.
  SetTimer(owner, id, repeatInterval, &ImageButton::RepeatTimerProc);
}

void ImageButton::StopRepeat() {
  KillTimer(owner, id);
  currentRepeatButton = nullptr;
}

void ImageButton::PostClick() { PostMessage(owner, WM_BUTTON_CLICK, id, ClickParam(*this)); }

bool ImageButton::OnButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) {
  if (!enabled || !visible || code != kPointerLeft) return false;
  if (Inside(x, y)) {
    // A second press without a release changes nothing, so the timer is not restarted and the
    // press is not reported twice.
    if (state == ButtonState::Pressed) return false;
    state = ButtonState::Pressed;
    if (autoRepeat) StartRepeat();
    if (notifyOnPress) PostMessage(owner, WM_BUTTON_PRESS, id, 0);
  } else {
    if (state == ButtonState::Normal) return false;
    state = ButtonState::Normal;
  }
  if (hdc) Paint(hdc);
  return true;
}

bool ImageButton::OnButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) {
  if (!enabled || !visible) return false;
  // This stands before the code check, so releasing any mouse button ends the repetition.
  if (autoRepeat) StopRepeat();
  if (code != kPointerLeft) return false;
  if (Inside(x, y)) {
    if (state == ButtonState::Hover) return false;
    if (state == ButtonState::Pressed) {
      // The flip comes before the post, so the click reports the new value: a toggle going from 0
      // to 1 sends 1 in both words of lParam.
      if (toggle) checked = !checked;
      // A button that reports its press stays silent on release.
      if (!notifyOnPress) {
        if (autoRepeat) PostMessage(owner, WM_BUTTON_REPEAT_END, id, 0);
        else PostClick();
      }
    }
    // A release inside without a press on this button ends here too, as Hover and without a click.
    state = ButtonState::Hover;
  } else {
    if (state == ButtonState::Normal) return false;
    state = ButtonState::Normal;
  }
  if (hdc) Paint(hdc);
  return true;
}

bool ImageButton::OnMouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) {
  if (!enabled || !visible) return false;
  const bool inside = Inside(x, y);
  if (autoRepeat && state == ButtonState::Pressed && !inside) {
    StopRepeat();
    PostMessage(owner, WM_BUTTON_REPEAT_END, id, 0);
  }
  ButtonState wanted = state;
  // A move without the left button also clears Pressed, which covers a release that never reached
  // this button; no click is posted. With the left button held, Pressed survives leaving the rect,
  // so a plain button still clicks when the pointer comes back and is released inside.
  if (code != kPointerLeft) {
    wanted = inside ? ButtonState::Hover : ButtonState::Normal;
  } else if (inside && state == ButtonState::Normal) {
    wanted = ButtonState::Hover;
  } else if (!inside && state == ButtonState::Hover) {
    wanted = ButtonState::Normal;
  }
  if (wanted == state) return false;
  state = wanted;
  if (hdc) Paint(hdc);
  return true;
}

bool ImageButton::ListButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) {
  bool changed = false;
  for (ImageButton* b = this; b; b = b->next) changed |= b->OnButtonDown(hdc, code, x, y);
  return changed;
}

bool ImageButton::ListButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) {
  bool changed = false;
  for (ImageButton* b = this; b; b = b->next) changed |= b->OnButtonUp(hdc, code, x, y);
  return changed;
}

bool ImageButton::ListMouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) {
  bool changed = false;
  // Every button has to see the move: the one the pointer left must return to Normal even after
  // another has changed.
  for (ImageButton* b = this; b; b = b->next) changed |= b->OnMouseMove(hdc, code, x, y);
  return changed;
}

void ImageButton::Destroy() {
  // A button that goes away while held must not be left for the timer to find.
  if (currentRepeatButton == this) StopRepeat();
  DeleteFace(normalFace);
  DeleteFace(checkedFace);
}

void ImageButton::SetEnabled(bool isEnabled, ButtonState newState) {
  // The two values are stored as given and not matched to each other: a disabled button with state
  // Normal looks usable but ignores the pointer.
  enabled = isEnabled;
  state = newState;
  if (owner) PostMessage(owner, WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rect));
}

void ImageButton::SetChecked(bool isChecked) {
  checked = isChecked;
  if (owner) SendMessage(owner, WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rect));
}

void ImageButton::RepeatTimerProc(HWND hwnd, UINT message, uintptr_t timerId, uint32_t) {
  if (message != WM_TIMER) return;
  ImageButton* b = currentRepeatButton;
  if (!b) {
    // Nothing is held any more: a timer left running would fire for ever.
    KillTimer(hwnd, timerId);
    return;
  }
  if (b->autoRepeat) {
    // The timer id serves as the button id in the message, because StartRepeat set the timer under
    // that id.
    PostMessage(b->owner, WM_BUTTON_CLICK, timerId, ClickParam(*b));
  } else {
    // When autoRepeat is switched off during a hold, the repetition ends at the next tick.
    KillTimer(hwnd, timerId);
    currentRepeatButton = nullptr;
  }
}

void ButtonList::Append(ImageButton* button) {
  if (!button) return;
  // The link lives in the button itself, so it can be in one list only. Appending the last button
  // again would link it to itself, and the list walks would never end.
  button->next = nullptr;
  if (tail) tail->next = button;
  else head = button;
  tail = button;
}

void ButtonList::Paint(HDC hdc) const {
  if (head) head->PaintList(hdc);
}

bool ButtonList::ButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) const {
  // An empty list reports no change.
  return head && head->ListButtonDown(hdc, code, x, y);
}

bool ButtonList::ButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) const {
  return head && head->ListButtonUp(hdc, code, x, y);
}

bool ButtonList::MouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) const {
  return head && head->ListMouseMove(hdc, code, x, y);
}

}  // namespace varnel
