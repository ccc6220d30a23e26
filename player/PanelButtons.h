#pragma once
#include <cstdint>

#include "platform/ui/WindowTypes.h"
#include "skin/ButtonSet.h"

namespace varnel {

// Control ids of the panel's buttons (each also its skin resource id).
namespace button {
inline constexpr uint32_t kAviSave = 1;
inline constexpr uint32_t kImageEdit = 2;
inline constexpr uint32_t kFileOpen = 3;
inline constexpr uint32_t kExit = 4;
inline constexpr uint32_t kFirstPosition = 5;
inline constexpr uint32_t kRewind = 6;
inline constexpr uint32_t kReversePlay = 7;
inline constexpr uint32_t kPause = 8;
inline constexpr uint32_t kPlay = 9;
inline constexpr uint32_t kFastForward = 11;
inline constexpr uint32_t kLastPosition = 12;
inline constexpr uint32_t kCamera01 = 13;  // camera n (1..16) is 12 + n
inline constexpr uint32_t kCamera16 = 28;
inline constexpr uint32_t kDivision01 = 29;
inline constexpr uint32_t kDivision04 = 30;
inline constexpr uint32_t kDivision09 = 31;
inline constexpr uint32_t kDivision16 = 32;
inline constexpr uint32_t kDelayUp = 33;
inline constexpr uint32_t kDelayDown = 34;
inline constexpr uint32_t kSpeedUp = 35;
inline constexpr uint32_t kSpeedDown = 36;
inline constexpr uint32_t kSlideThumb = 37;
inline constexpr uint32_t kIconFirstPosition = 41;  // the seven play-mode indicators are 41..47
inline constexpr uint32_t kIconRewind = 42;
inline constexpr uint32_t kIconReversePlay = 43;
inline constexpr uint32_t kIconPause = 44;
inline constexpr uint32_t kIconPlay = 45;
inline constexpr uint32_t kIconFastForward = 46;
inline constexpr uint32_t kIconLastPosition = 47;
inline constexpr uint32_t kMultilayerUp = 70;
inline constexpr uint32_t kMultilayerDown = 71;
}  // namespace button

inline constexpr int kPanelButtonCount = 45;
inline constexpr int kListedButtonCount = 38;  // the first 38 take pointer input and paint with the list

// The panel's 45 image buttons, made from the skin in the panel's order with
// their faces and rectangles; the first 38 paint together and take pointer
// input, the seven play-mode indicators are drawn one by one. Owned by the
// player view; user-interface thread.
class PanelButtons {
 public:
  PanelButtons() = default;
  PanelButtons(const PanelButtons&) = delete;
  PanelButtons& operator=(const PanelButtons&) = delete;

  // Makes every button for owner; the previous ones are destroyed first.
  void Create(HWND owner);
  // Destroy and free each button in the panel's order.
  void DestroyAll();

  // The button of a control id; null for an id without one or after DestroyAll.
  ImageButton* Button(uint32_t id) const;
  ImageButton* Camera(int camera) const { return Button(button::kCamera01 + static_cast<uint32_t>(camera)); }
  bool Holds(const ImageButton* b) const { return listed_.Holds(b) || indicators_.Holds(b); }

  // The first 38: painted, and given the pointer's events (see ButtonSet).
  void Paint(HDC hdc) const { listed_.Paint(hdc); }
  bool ButtonDown(HDC hdc, int32_t code, int32_t x, int32_t y) const { return listed_.ButtonDown(hdc, code, x, y); }
  bool ButtonUp(HDC hdc, int32_t code, int32_t x, int32_t y) const { return listed_.ButtonUp(hdc, code, x, y); }
  bool MouseMove(HDC hdc, int32_t code, int32_t x, int32_t y) const { return listed_.MouseMove(hdc, code, x, y); }
  // The owner's WM_TIMER: true when it is a held button's repetition.
  bool OnTimer(uintptr_t timerId) const { return listed_.OnTimer(timerId); }

 private:
  ButtonSet listed_;
  ButtonSet indicators_;
};

}  // namespace varnel
