#pragma once
#include <string>

#include "control/ControlView.h"
#include "platform/OpticalDrives.h"
#include "player/PlayerCore.h"

namespace varnel {

// Where the player view looks for discs: the mount table read for optical
// drives (a test points it at a table of its own).
struct PlayerViewSettings {
  std::string mountTable = "/proc/self/mountinfo";
};

// The player as the control's only child: a window holding the display of
// the playback composition root, with the automatic search of optical
// drives. User-interface thread only.
class PlayerControlView final : public ControlView {
 public:
  explicit PlayerControlView(const PlayerViewSettings& settings);
  ~PlayerControlView() override;

  SIZE InitialSize() const override { return PanelSize(); }
  // The panel's size in the skin: the view's, and the control's by default.
  static SIZE PanelSize();
  bool CreateViewWindow(HWND parent, const RECT& rect, uint32_t style, uint32_t controlId) override;
  HWND Window() const override { return window_; }
  void SetControlWindow(HWND control) override { controlWindow_ = control; }
  void OnInitialUpdate() override;
  void AutoSearch(int32_t enabled) override;
  bool OpenFile(const std::string& path) override;

  PlaybackEngine& Engine() { return core_.Engine(); }
  HWND ControlWindow() const { return controlWindow_; }

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Teardown();

  OpticalDrives drives_;
  PlayerCore core_;
  HWND window_;
  HWND controlWindow_;
};

}  // namespace varnel
