#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/WindowTypes.h"
#include "player/PlayerCore.h"

namespace varnel {

// A PlayerCore whose display lives in a host window of its own, offscreen
// unless the caller chose a windowing platform: what the tools, benchmarks
// and tests play and draw into. User-interface thread (the one that made it).
class HeadlessPlayer {
 public:
  explicit HeadlessPlayer(PlayerCoreSeams seams = {});
  ~HeadlessPlayer();
  HeadlessPlayer(const HeadlessPlayer&) = delete;
  HeadlessPlayer& operator=(const HeadlessPlayer&) = delete;

  // The display as the player sets it up, with titles and times when overlay.
  bool Create(int32_t width, int32_t height, ScreenLayout layout, bool overlay);
  PlayerCore& Core() { return core_; }
  DisplayManager& Display() { return core_.Display(); }
  PlaybackEngine& Engine() { return core_.Engine(); }
  Application& App() { return *app_; }

 private:
  std::unique_ptr<Application> app_;
  HWND host_{};
  PlayerCore core_;
};

}  // namespace varnel
