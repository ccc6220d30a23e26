#include "control/ContainerWatch.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/Window.h"

namespace varnel {

namespace {

struct WatchedWindow {
  WNDPROC previous = nullptr;
  std::vector<ContainerWatch*> watches;
};

// The module-wide subclassing state: per watched window the procedure we
// replaced and the controls watching it.
std::map<HWND, WatchedWindow>& WatchTable() {
  static std::map<HWND, WatchedWindow> table;
  return table;
}

}  // namespace

ContainerWatch::ContainerWatch(HWND watched, std::function<void()> onMove)
    : watched_(watched), onMove_(std::move(onMove)) {
  if (!IsWindow(watched)) return;
  auto [it, fresh] = WatchTable().try_emplace(watched);
  if (fresh) {
    it->second.previous = SetWindowProc(watched, &WatchedWindowProc);
    if (!it->second.previous) {
      WatchTable().erase(it);
      return;
    }
  }
  it->second.watches.push_back(this);
  active_ = true;
}

ContainerWatch::~ContainerWatch() {
  if (!active_) return;
  auto it = WatchTable().find(watched_);
  if (it == WatchTable().end()) return;  // the window went first
  std::erase(it->second.watches, this);
  if (!it->second.watches.empty()) return;
  if (GetWindowProc(watched_) == &WatchedWindowProc) {
    SetWindowProc(watched_, it->second.previous);
    WatchTable().erase(it);
  }
}

LRESULT ContainerWatch::WatchedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = WatchTable().find(hwnd);
  if (it == WatchTable().end()) return DefWindowProc(hwnd, message, wParam, lParam);
  const WNDPROC previous = it->second.previous;
  if (message == WM_MOVE) {
    // A notice may end other watches (a view closing its control); only those
    // still watching are told.
    const std::vector<ContainerWatch*> watches = it->second.watches;
    for (ContainerWatch* watch : watches) {
      auto now = WatchTable().find(hwnd);
      if (now == WatchTable().end()) break;
      if (std::ranges::find(now->second.watches, watch) != now->second.watches.end() && watch->onMove_)
        watch->onMove_();
    }
  }
  if (message == WM_NCDESTROY) {
    // The window is going: whoever still watches it has nothing to restore.
    for (ContainerWatch* watch : it->second.watches) watch->active_ = false;
    WatchTable().erase(it);
  }
  return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

}  // namespace varnel
