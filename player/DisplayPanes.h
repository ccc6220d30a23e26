#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "display/DisplayManager.h"
#include "playback/PlaybackEngine.h"
#include "player/CameraSets.h"
#include "player/PaneZoom.h"
#include "player/PlayerPanel.h"

namespace varnel {

// The video display under the panel and which camera each of its panes
// shows: the divisions, the camera buttons, the camera shown alone, and the
// selection the engine loads for; the closer looks: a pane zoomed
// (PaneZoom), a pane's camera shown alone by a double click and back, the
// display alone over the screen (F11, or a double click on the one pane of
// a one-pane division), Escape for the way back.
//
// While AVI SAVE or IMAGE EDIT is shown the division stays as the dialog
// holds it: a double click changes no division then, and the display does
// not cover the screen over the dialog.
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

  // The view's keys first: Escape ends the zoom, else the full screen; F11
  // turns the full screen on and off. True when the key was one of these.
  bool OnKey(WPARAM key);
  // The display over the whole screen, or back in the view; false when
  // refused (a dialog shown, no display).
  bool SetFullScreen(bool fullScreen);
  bool FullScreen() const { return display_.FullScreen(); }
  // A double click at p of the display window, as the pointer gives it.
  void DoubleClick(POINT p);
  // The pane's camera shown alone by a double click, which another goes back from.
  bool AloneByDoubleClick() const { return before_.has_value(); }
  PaneZoom& Zoom() { return zoom_; }
  const PaneZoom& Zoom() const { return zoom_; }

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
  // The display window's pointer input and, full screen, its keys.
  bool OnDisplayInput(UINT message, WPARAM wParam, LPARAM lParam);
  // The camera of the pane at p of the display window, or -1.
  int CameraAt(POINT p) const;
  bool DialogShown() const { return panel_.DialogShown(true) || panel_.DialogShown(false); }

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
  // The cameras of the panes as last chosen, for the way back.
  CameraList shownList_{};
  PaneZoom zoom_{display_};
  // The division a double click left for one camera alone.
  struct Division {
    int32_t division;
    CameraList list;
    int32_t currentCamera;
  };
  std::optional<Division> before_;
};

}  // namespace varnel
