#pragma once
#include <cstdint>

#include "display/DisplayManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowTypes.h"

namespace varnel {

// A display surface in a host window of its own, headless unless the caller
// chose a windowing platform: what the tools draw into. User-interface thread.
class HeadlessDisplay {
 public:
  HeadlessDisplay();
  ~HeadlessDisplay();
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  // The display as the player sets it up, with titles and times when overlay.
  bool Create(int32_t width, int32_t height, ScreenLayout layout, bool overlay);
  DisplayManager& Display() { return display_; }
  Application& App() { return *app_; }

 private:
  std::unique_ptr<Application> app_;
  HWND host_{};
  DisplayManager display_;
};

}  // namespace varnel
