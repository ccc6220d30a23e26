#pragma once
#include <functional>

#include "platform/ui/WindowTypes.h"

namespace varnel {

// One control's watch over the window of its container: every WM_MOVE the
// watched window gets is told to onMove before the window's own procedure
// handles it. The window's procedure is replaced once for all the controls
// watching it; the last watch to go puts the previous procedure back, unless
// someone replaced the procedure after us, in which case our procedure stays
// in that chain and only passes messages on. Watches may end in any order.
// User-interface thread only.
class ContainerWatch {
 public:
  ContainerWatch(HWND watched, std::function<void()> onMove);
  ~ContainerWatch();
  ContainerWatch(const ContainerWatch&) = delete;
  ContainerWatch& operator=(const ContainerWatch&) = delete;

  HWND Watched() const { return watched_; }
  // false when the window did not exist, so nothing is watched.
  bool Active() const { return active_; }

 private:
  static LRESULT WatchedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND watched_;
  std::function<void()> onMove_;
  bool active_ = false;
};

}  // namespace varnel
