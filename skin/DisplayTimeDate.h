#pragma once
#include <functional>

#include "platform/LocalTime.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// The panel's clock: takes over a static control and shows the local time
// of day in skin glyphs, refreshed twice a second. User-interface thread.
class DisplayTimeDate {
 public:
  using TimeSource = std::function<SystemTime()>;

  static constexpr uintptr_t kTimerId = 2000;
  static constexpr uint32_t kTimerPeriodMs = 500;
  static constexpr int32_t kWidth = 84;
  static constexpr int32_t kHeight = 12;

  explicit DisplayTimeDate(TimeSource timeSource = &GetLocalTime);
  virtual ~DisplayTimeDate();
  DisplayTimeDate(const DisplayTimeDate&) = delete;
  DisplayTimeDate& operator=(const DisplayTimeDate&) = delete;

  // Routes the control's messages through this clock; false when the window
  // does not exist or the clock already has one.
  bool SubclassWindow(HWND control);
  HWND Window() const { return window_; }

  // Loads the glyphs, makes the clock image, renders and shows it, and
  // starts the half-second timer.
  void Start();
  // Stops the timer and frees the glyphs and the image.
  void Stop();

  // Draws the current time into the clock image.
  void Render();
  // Copies the image to (0, 0) of hdc; magenta before Start.
  void CopyTo(HDC hdc) const;
  // The clock's back buffer; null before Start.
  HBITMAP Image() const { return clockImage_; }

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  HBITMAP digitStrip_;
  HBITMAP clockImage_;
  uintptr_t timerId_ = 0;
  RECT rect_;
  HWND window_;
  WNDPROC previous_ = nullptr;
  TimeSource timeSource_;
};

}  // namespace varnel
