#pragma once
#include <cstdint>
#include <string_view>

#include "platform/ui/GdiTypes.h"
#include "platform/ui/WindowTypes.h"
#include "skin/ButtonMessages.h"

namespace varnel {

enum class ButtonState : int32_t { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// The four state bitmaps of a face, indexed by ButtonState. Any may be null.
struct ButtonFace {
  HBITMAP bitmap[4];
};

// A windowless skinned button: it draws itself into its owner's back buffer
// and reports to the owner by posting messages. Runs on the user-interface
// thread (drawing alone may happen elsewhere). It owns the bitmaps of both
// faces; the owner window owns the record.
struct ImageButton {
  uint32_t id = 0;
  uint8_t enabled = 0;
  uint8_t visible = 0;
  uint8_t autoRepeat = 0;
  uint8_t toggle = 0;
  uint8_t checked = 0;
  uint8_t notifyOnPress = 0;
  uint32_t repeatInterval = 0;  // milliseconds; 0 becomes 10 at the first press
  ButtonState state = ButtonState::Normal;
  RECT rect;
  ButtonFace normalFace;
  ButtonFace checkedFace;
  HWND owner;
  ImageButton* next = nullptr;
  char16_t name[60] = {};
  uint8_t transparent = 0;
  COLORREF transparentColour = 0;

  ImageButton() = default;
  ~ImageButton();
  ImageButton(const ImageButton&) = delete;
  ImageButton& operator=(const ImageButton&) = delete;

  // Clears the record (deleting bitmaps it still holds), names it
  // "ImageButton_%04d" after the creation count or name when given, and sets
  // the state from enabled.
  void Create(std::u16string_view name, uint32_t id, bool visible, bool enabled, bool toggle);
  // Take ownership of four bitmaps, in face order; bitmaps they replace are deleted.
  void SetFace(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled);
  void SetCheckedFace(HBITMAP normal, HBITMAP hover, HBITMAP pressed, HBITMAP disabled);

  // Draws the face for the given values at rect and posts WM_BUTTON_DRAWN.
  void Draw(HDC hdc, ButtonState state, bool visible, bool toggle, bool checked);
  void Paint(HDC hdc);
  void PaintList(HDC hdc);

  // Pointer events in the owner's client coordinates; true when the state
  // changed. A null hdc changes the state without drawing.
  bool OnButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y);
  bool OnButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y);
  bool OnMouseMove(HDC hdc, int32_t code, int32_t x, int32_t y);
  // The same on this button and every later one, ORed (no early stop).
  bool ListButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y);
  bool ListButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y);
  bool ListMouseMove(HDC hdc, int32_t code, int32_t x, int32_t y);

  // Deletes the bitmaps of both faces; stops the button's repetition.
  void Destroy();

  // Sets enabled and state; posts WM_BUTTON_REDRAW to the owner.
  void SetEnabled(bool enabled, ButtonState state);
  // Sets checked; sends WM_BUTTON_REDRAW to the owner and returns when it is redrawn.
  void SetChecked(bool checked);

  // The auto-repeat timer's procedure.
  static void RepeatTimerProc(HWND hwnd, UINT message, uintptr_t timerId, uint32_t time);
  // The button now repeating, if any.
  static ImageButton* CurrentRepeatButton();
  // Buttons created so far in this process.
  static uint32_t CreationCount();

 private:
  void StartRepeat();
  void StopRepeat();
  void PostClick();
  bool Inside(int32_t x, int32_t y) const;
};

// An owner's buttons: a singly linked list through ImageButton::next.
struct ButtonList {
  ImageButton* head = nullptr;
  ImageButton* tail = nullptr;

  void Append(ImageButton* button);
  void Paint(HDC hdc) const;
  bool ButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) const;
  bool ButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) const;
  bool MouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) const;
};

}  // namespace varnel
