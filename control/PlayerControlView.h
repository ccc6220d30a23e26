#pragma once
#include <functional>
#include <string>

#include "control/ControlView.h"
#include "platform/OpticalDrives.h"
#include "player/PlayerScreenView.h"

namespace varnel {

// Where the player view looks for discs: the mount table read for optical
// drives (a test points it at a table of its own), and the view's options.
struct PlayerViewSettings {
  std::string mountTable = "/proc/self/mountinfo";
  PlayerScreenView::Options view;
  // Told of each view when it is made and (null) before it goes, so that a
  // program can reach the live view from elsewhere (a termination signal).
  std::function<void(PlayerScreenView*)> onViewLifetime;
  // The program's FILE plays once open (varnel --play).
  bool playFile = false;
};

// The player view as the control's only child, with the automatic search of
// optical drives. User-interface thread only.
class PlayerControlView final : public ControlView {
 public:
  explicit PlayerControlView(const PlayerViewSettings& settings)
      : drives_(settings.mountTable), view_(settings.view), onViewLifetime_(settings.onViewLifetime) {
    if (onViewLifetime_) onViewLifetime_(&view_);
  }
  ~PlayerControlView() override {
    if (onViewLifetime_) onViewLifetime_(nullptr);
  }

  SIZE InitialSize() const override { return PanelSize(); }
  // The panel's size in the skin: the view's, and the control's by default.
  static SIZE PanelSize() { return PlayerScreenView::PanelSize(); }
  bool CreateViewWindow(HWND parent, const RECT& rect, uint32_t style, uint32_t controlId) override;
  HWND Window() const override { return view_.Window(); }
  void SetControlWindow(HWND control) override { view_.SetControlWindow(control); }
  void OnInitialUpdate() override { view_.OnInitialUpdate(); }
  void AutoSearch(int32_t enabled) override { view_.AutoSearch(enabled, drives_); }
  bool OpenFile(const std::string& path) override { return view_.OpenFile(path); }
  bool OpenAndPlay(const std::string& path) override { return view_.OpenAndPlay(path); }

  PlayerScreenView& View() { return view_; }
  PlaybackEngine& Engine() { return view_.Engine(); }

 private:
  OpticalDrives drives_;
  PlayerScreenView view_;
  std::function<void(PlayerScreenView*)> onViewLifetime_;
};

}  // namespace varnel
