#pragma once
#include <functional>
#include <string>

#include "control/ControlView.h"
#include "platform/OpticalDrives.h"
#include "platform/TerminationSignals.h"
#include "player/PlayerScreenView.h"

namespace varnel {

// Where the player view looks for discs: the mount table read for optical
// drives (a test points it at a table of its own), and the view's options.
struct PlayerViewSettings {
  std::string mountTable = "/proc/self/mountinfo";
  PlayerScreenView::Options view;
};

// The player view as the control's only child, with the automatic search of
// optical drives. It tells the control window of each recording opened
// (WM_PLAYER_OPENED), and completes a running clip when the process is told
// to end (SIGINT, SIGTERM), whatever its user-interface thread is doing.
// User-interface thread only.
class PlayerControlView final : public ControlView {
 public:
  explicit PlayerControlView(const PlayerViewSettings& settings);

  SIZE InitialSize() const override { return PanelSize(); }
  // The panel's size in the skin: the view's, and the control's by default.
  static SIZE PanelSize() { return PlayerScreenView::PanelSize(); }
  bool CreateViewWindow(HWND parent, const RECT& rect, uint32_t style, uint32_t controlId) override;
  HWND Window() const override { return view_.Window(); }
  void SetControlWindow(HWND control) override {
    controlWindow_ = control;
    view_.SetControlWindow(control);
  }
  void OnInitialUpdate() override { view_.OnInitialUpdate(); }
  void AutoSearch(int32_t enabled) override { view_.AutoSearch(enabled, drives_); }
  bool OpenFile(const std::string& path) override { return view_.OpenFile(path); }
  bool OpenAndPlay(const std::string& path) override { return view_.OpenAndPlay(path); }

  PlayerScreenView& View() { return view_; }
  PlaybackEngine& Engine() { return view_.Engine(); }
  int DecodeWorkers() const { return decodeWorkers_; }
  const std::string& MountTable() const { return mountTable_; }

 private:
  HWND controlWindow_;
  int decodeWorkers_;
  std::string mountTable_;
  OpticalDrives drives_;
  PlayerScreenView view_;
  // Last, so that it ends first: a signal reaches the view only while it lives.
  TerminationHook completeClip_;
};

}  // namespace varnel
