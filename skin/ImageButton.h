#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/GdiObjects.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/WindowTypes.h"
#include "skin/ButtonMessages.h"

namespace varnel {

enum class ButtonState : int32_t { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// The four state bitmaps of a face, indexed by ButtonState. Any may be empty.
using ButtonFace = std::array<OwnedBitmap, 4>;

// A windowless skinned button: it draws itself into its owner's back buffer
// and reports to the owner by posting messages. The owner keeps it at one
// address (the messages carry it and its rectangle) and hands it the owner
// window's WM_TIMER of its id while it repeats (OnRepeatTimer).
//
// Threads: every call on the user-interface thread, except that Draw and
// Paint may draw elsewhere while nothing changes the button.
class ImageButton {
 public:
  ImageButton() = default;
  ~ImageButton();
  ImageButton(const ImageButton&) = delete;
  ImageButton& operator=(const ImageButton&) = delete;

  // Clears the button (deleting the faces it holds) and names it, with the
  // state following enabled.
  void Create(std::u16string_view name, uint32_t id, bool visible, bool enabled, bool toggle);
  void SetFace(ButtonFace face);
  void SetCheckedFace(ButtonFace face);

  // ---- Set-up, after Create ----
  void SetRect(const RECT& rect) { rect_ = rect; }
  void SetOwner(HWND owner) { owner_ = owner; }
  // Repeats WM_BUTTON_CLICK every intervalMs while held (0 becomes 10 at the
  // first press) and ends the press with WM_BUTTON_REPEAT_END.
  void SetAutoRepeat(bool repeat, uint32_t intervalMs = 0);
  // Drawn without the face's pixels of colour key.
  void SetTransparent(COLORREF key);
  // WM_BUTTON_PRESS at the press instead of a click at the release.
  void SetNotifyOnPress(bool notify) { notifyOnPress_ = notify; }

  // Draws the face for the given values at the rectangle and posts WM_BUTTON_DRAWN.
  void Draw(HDC hdc, ButtonState state, bool visible, bool toggle, bool checked);
  void Paint(HDC hdc);

  // Pointer events in the owner's client coordinates; true when the state
  // changed. A null hdc changes the state without drawing.
  bool OnButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y);
  bool OnButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y);
  bool OnMouseMove(HDC hdc, int32_t code, int32_t x, int32_t y);
  // The owner window's timer of this button's id has fired.
  void OnRepeatTimer();

  // Deletes the bitmaps of both faces; stops the button's repetition.
  void Destroy();

  // Sets enabled and state; posts WM_BUTTON_REDRAW to the owner.
  void SetEnabled(bool enabled, ButtonState state);
  // Sets checked; sends WM_BUTTON_REDRAW to the owner and returns when it is redrawn.
  void SetChecked(bool checked);

  uint32_t Id() const { return id_; }
  const std::u16string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  bool Visible() const { return visible_; }
  bool Toggle() const { return toggle_; }
  bool Checked() const { return checked_; }
  bool AutoRepeat() const { return autoRepeat_; }
  uint32_t RepeatInterval() const { return repeatInterval_; }
  // Whether its repetition's timer runs.
  bool Repeating() const { return repeating_; }
  ButtonState State() const { return state_; }
  // At a fixed address for the button's life: the messages carry it.
  const RECT& Rect() const { return rect_; }
  const ButtonFace& Face() const { return normalFace_; }

 private:
  void StartRepeat();
  void StopRepeat();
  void PostClick();
  bool Inside(int32_t x, int32_t y) const;

  uint32_t id_ = 0;
  std::u16string name_;
  bool enabled_ = false;
  bool visible_ = false;
  bool toggle_ = false;
  bool checked_ = false;
  bool autoRepeat_ = false;
  bool notifyOnPress_ = false;
  bool repeating_ = false;
  bool transparent_ = false;
  COLORREF transparentColour_ = 0;
  uint32_t repeatInterval_ = 0;  // milliseconds
  ButtonState state_ = ButtonState::Normal;
  RECT rect_{};
  ButtonFace normalFace_;
  ButtonFace checkedFace_;
  HWND owner_{};
};

}  // namespace varnel
