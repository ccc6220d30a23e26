#pragma once
#include <functional>
#include <string>

#include "platform/ui/WindowTypes.h"

namespace varnel {

// The small dialog that asks for a date-time: a line to type it in, OK and
// Cancel (Return and Escape). It is made once, hidden when answered and
// shown again for the next question. User-interface thread.
class GoToTimeDialog {
 public:
  // Told the text on OK; true closes the dialog, false keeps it for a correction.
  using Accept = std::function<bool(const std::u16string& text)>;

  static constexpr uint32_t kTimeLine = 101;

  GoToTimeDialog() = default;
  ~GoToTimeDialog();
  GoToTimeDialog(const GoToTimeDialog&) = delete;
  GoToTimeDialog& operator=(const GoToTimeDialog&) = delete;

  // Shows the dialog at (x, y) of the screen over owner with initial in its
  // line, all of it selected so that what is typed replaces it.
  bool Show(HWND owner, int32_t x, int32_t y, const std::u16string& initial, Accept accept);
  void Hide();
  void Destroy();
  bool IsShown() const;
  HWND Window() const { return hwnd_; }

 private:
  static intptr_t Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_;
  Accept accept_;
};

}  // namespace varnel
