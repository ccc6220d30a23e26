#pragma once
#include <cstdint>
#include <functional>

#include "display/DisplayManager.h"
#include "playback/PlaybackEngine.h"
#include "player/CameraSets.h"
#include "player/PlayerPanel.h"

namespace varnel {

// The video display under the panel and which camera each of its panes
// shows: the divisions, the camera buttons, the camera shown alone, and the
// selection the engine loads for. The place for what the display grows
// (zoom, full screen).
//
// Threads: user-interface thread only; the engine's threads read the
// selection it stores in the settings.
class DisplayPanes {
 public:
  // exportToggleAllowed(aviToggle): whether AVI SAVE (true) or IMAGE EDIT
  // (false) may be offered over one camera alone.
  DisplayPanes(DisplayManager& display, PlaybackEngine& engine, PlayerPanel& panel,
               std::function<bool(bool aviToggle)> exportToggleAllowed);
  DisplayPanes(const DisplayPanes&) = delete;
  DisplayPanes& operator=(const DisplayPanes&) = delete;

  // The display at the skin's display rectangle of window.
  void CreateDisplay(HWND window);
  // Before the first paint: sixteen panes, every camera button checked and
  // disabled until a recording opens.
  void ShowAllCameras();
  // A division button (0..3: 1, 4, 9, 16 panes).
  void DivisionButton(int division);
  // A camera button: the camera alone, or the division starting at it.
  void CameraButton(int camera);
  void ShowCameraAlone(int camera);
  // The camera shown last alone (the first when none), as the sound mode shows it.
  void ShowCurrentCameraAlone();
  // The divisions that the open recording's cameras fill take clicks, and
  // its first division is shown; false for a recording of no known class.
  bool ShowRecording();

  // The view's place on the screen.
  void UpdateScreenOrigin(HWND window);
  void SetScreenOrigin(POINT origin) { screenOrigin_ = origin; }
  // Everything back to nothing shown, as before the window.
  void Teardown();

  int32_t DivisionIndex() const { return divisionIndex_; }
  int32_t LayoutCameraCount() const { return layoutCameraCount_; }
  // The camera of pane i, kNoCamera for none.
  uint8_t SlotCamera(int pane) const { return slotCamera_[pane]; }
  // The camera shown alone, -1 in a multi-pane division.
  int32_t CurrentCamera() const { return currentCamera_; }
  ChannelMask ShownCameras() const { return shownCameras_; }
  const RECT& DisplayRect() const { return displayRect_; }
  POINT ScreenOrigin() const { return screenOrigin_; }

 private:
  void SelectDivision(int division, const CameraList& list);
  CameraClass RecordingClass() const;
  void ApplyEngineSelection();

  DisplayManager& display_;
  PlaybackEngine& engine_;
  PlayerPanel& panel_;
  std::function<bool(bool)> exportToggleAllowed_;
  RECT displayRect_{};
  POINT screenOrigin_{};
  int32_t divisionIndex_ = 0;
  int32_t layoutCameraCount_ = 0;
  CameraList slotCamera_{};
  int32_t currentCamera_ = 0;
  ChannelMask shownCameras_ = 0;
};

}  // namespace varnel
