#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/IndexHooks.h"
#include "display/DisplayManager.h"
#include "export/ExportTools.h"
#include "platform/Thread.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Messages.h"
#include "player/CameraSets.h"
#include "player/PanelButtons.h"
#include "player/PanelNote.h"
#include "player/PlayerMessages.h"
#include "player/PanelLock.h"
#include "player/RecordingInformationWindow.h"
#include "display/AudioOutputs.h"
#include "player/PlayerCore.h"
#include "player/PlayerGoTo.h"
#include "playback/EnginePanel.h"
#include "playback/PlaybackEngine.h"
#include "records/RecTime.h"
#include "skin/DisplayTimeDate.h"

namespace varnel {

// What the view tells the window that holds it, and the view's own messages.
inline constexpr UINT WM_CONTAINER_MOVED = 1224;
inline constexpr UINT WM_PLAYER_EXIT = 1225;

// The view's state: what the panel shows and which cameras are where.
struct PlayerViewState {
  RECT panelRect;
  RECT displayRect;
  POINT screenOrigin;
  int32_t divisionIndex = 0;
  int32_t layoutCameraCount = 0;
  CameraList slotCamera{};
  HWND delayLabel;
  HWND speedLabel;
  HWND multilayerLabel;
  HWND controlWindow;
  uint16_t delayIndex = 0;
  uint16_t speedIndex = 0;
  uint16_t multilayerIndex = 0;
  int32_t thumbDragging = 0;
  int32_t mouseCaptured = 0;
  int32_t aviDialogShown = 0;
  int32_t editDialogShown = 0;
  int32_t currentCamera = 0;
  ChannelMask shownCameras = 0;
  std::u16string versionText;
  int32_t audioOn = 0;
  int32_t audioChannel = 0;
  int32_t audioRadiosUnset = 0;
  uint8_t fileHasAudio = 0;
  RecTime startTime{};
  RecTime endTime{};
};

// The visible player: the skinned panel with its buttons, labels, clock and
// audio controls over a form, the video display at the skin's display
// rectangle, and the playback engine behind them. It is a child window of
// whatever holds it (a program's top-level window, the control) and tells
// that window only WM_PLAYER_EXIT.
//
// Threads: everything here runs on the user-interface thread. The engine's
// threads reach the panel through the view's EnginePanel side, which hands
// their requests to the user-interface thread (posted, the latest state
// winning), so that all drawing into the panel's back buffer happens there.
class PlayerScreenView final : private EnginePanel, private IndexHooks, private ExportViewHost, private GoToHost {
 public:
  // Chooses a file for "FILE OPEN": the path, or nothing when cancelled.
  // startFolder is the folder to begin in (may be empty).
  using FileChooser = std::function<std::optional<std::string>(HWND owner, const std::string& startFolder)>;

  struct Options {
    int decodeThreads = kPlayerDecodeWorkers;
    // Default: the system's open-file dialog.
    FileChooser chooseFile;
    // Where the file dialog begins and what it remembers; empty: no memory.
    std::function<std::string()> loadLastFolder;
    std::function<void(const std::string&)> saveLastFolder;
    // Told the path of each recording that opened (user-interface thread).
    std::function<void(const std::string&)> onOpened;
    // Tells the user something (default: a message box).
    std::function<void(const std::u16string&)> tell;
    // Chooses where a still goes, offered a path in the export folder: the
    // path, or nothing when cancelled. Default: the system's save dialog.
    std::function<std::optional<std::string>(HWND owner, const std::string& suggested)> chooseSaveFile;
  };

  PlayerScreenView();
  explicit PlayerScreenView(Options options);
  ~PlayerScreenView() override;
  PlayerScreenView(const PlayerScreenView&) = delete;
  PlayerScreenView& operator=(const PlayerScreenView&) = delete;

  // Makes the view's window, sized to the panel, as a child of parent at
  // (x, y); null on failure. Then the holder sets its window and runs the
  // initial update.
  HWND Create(HWND parent, int32_t x, int32_t y);
  void SetControlWindow(HWND window) { view_.controlWindow = window; }
  void OnInitialUpdate();
  HWND Window() const { return hwnd_; }
  // The panel's size from the skin.
  static SIZE PanelSize();
  // The line of text in the panel's free area under the export buttons.
  static constexpr RECT kFreeAreaLine{694, 300, 1017, 320};

  // Opens a file as the file dialog's choice would be: the program's FILE
  // argument and files dropped onto the window. Indexing runs on a worker
  // while the window goes on; false when an opening runs already or "FILE
  // OPEN" is not enabled.
  bool OpenFile(const std::string& path);
  // The same, playing once open (PlayerAutoPlay.cpp).
  bool OpenAndPlay(const std::string& path);
  // The search of the optical discs (AUTO): the last backup found opens and
  // plays; with none, the panel's free area says so.
  void AutoSearch(int32_t enabled, const OpticalDrives& drives);
  static constexpr std::u16string_view kNoDiscBackupText = u"No backup found on the optical discs";
  bool IsOpening() const { return opening_.load(); }
  // The name of the open recording's file, empty before one is open.
  const std::string& OpenFileName() const { return openName_; }

  // For tests and tools.
  const PlayerViewState& State() const { return view_; }
  const PanelButtons& Buttons() const { return buttons_; }
  PlaybackEngine& Engine() { return engine_; }
  DisplayManager& Display() { return display_; }
  PlayerCore& Core() { return core_; }
  HBITMAP PanelBackBuffer() const { return panelBackBuffer_.Get(); }
  const DisplayTimeDate& Clock() const { return clock_; }
  ExportTools& Export() { return exportTools_; }
  PlayerGoTo& GoTo() { return goTo_; }
  RecordingInformationWindow& Information() { return information_; }
  // The line shown in the panel's free area ("" for none).
  const std::u16string& FreeAreaText() const { return freeAreaText_; }
  AudioOutputs& Audio() { return audio_; }

 private:
  static intptr_t DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  intptr_t Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Layout and painting (PlayerScreenView.cpp).
  void LayoutPanel();
  void FirstPaint();
  void PaintPanel(HDC dc);
  void CopyToWindow(const RECT& rect);
  void RedrawButton(ImageButton* b);
  intptr_t LabelColours(HDC dc, HWND control);
  void UpdateScreenOrigin();
  void Teardown();
  void ShowBusyText(std::u16string_view text);

  // Commands (PlayerCommands.cpp).
  void OnButtonClick(uint32_t id, bool checked);
  void OnRepeatEnd(uint32_t id);
  void PauseThen(PlayMode mode);
  void SelectDivision(int division, const CameraList& list);
  void SelectQuadFrom(int c);
  void SelectNineFrom(int c);
  void SelectSixteenFrom(int c);
  void CameraCommand(int c);
  void StepDelay(bool up);
  void StepSpeed(bool up);
  void StepMultilayer(bool up);
  void AviToggle(bool checked);
  void ImageEditToggle(bool checked);
  // Every change of a button's or form control's enabling goes through the
  // lock of the dialogs shown.
  void SetButtonsEnabled(std::initializer_list<uint32_t> ids, bool enabled);
  void SetItemEnabled(uint32_t id, bool enabled);
  void ApplyEnabled(uint32_t id, bool enabled);
  bool ItemEnabled(uint32_t id) const;
  // A dialog shown or hidden: what it holds on the panel taken or let go.
  void HoldForDialog(bool aviDialog, bool shown);
  bool OnKey(WPARAM key);
  bool ButtonTakesInput(uint32_t id) const;
  void ClickFromKeyboard(uint32_t id);
  CameraClass RecordingClass() const;
  void ApplyEngineSelection();

  // Stills, the recording information and the source hashes (PlayerStills.cpp).
  bool OnExaminerKey(WPARAM key);
  std::optional<std::string> ChooseStillPath(const std::string& suggestedName);
  std::vector<std::string> SaveStills(bool eachCamera);
  void ShowRecordingInformation();
  void OnInformationTimer();
  void OnOpeningFinished();
  bool InInformationPanel(int32_t x, int32_t y) const;

  // Slider and audio controls (PlayerSlider.cpp).
  void PlaceThumb(HDC dc, int32_t x);
  void SeekToSliderPosition(int32_t x);
  void FinishSeek();
  void OnLeftButtonDown(int32_t x, int32_t y);
  void OnMouseMove(WPARAM keys, int32_t x, int32_t y);
  void OnLeftButtonUp(int32_t x, int32_t y);
  void OnThumbPress();
  bool ThumbHeld() const;
  void OnAudioCommand(uint32_t id, uint16_t code);
  void SetAudioMode(bool on);
  void CheckFileAudio();
  // The open recording carries no sound: the sound controls off and disabled.
  void ShowSoundless();

  // Opening (PlayerOpening.cpp).
  void OpenRecording();
  void OnOpeningDone();
  void PlayIfAsked(bool opened);
  void WaitForOpening();
  void EnablePlayerControlsNow();

  // The engine's panel, from any thread (PlayerOpening.cpp).
  void ShowModeIndicator(PlayMode mode, bool checked) override;
  void SetFileOpenEnabled(bool enabled) override;
  void EnableAudioControls(bool enabled) override;
  void PlaceThumb(uint64_t position, uint64_t total) override;
  void ClearPictures() override;
  void StopAviRecording() override { exportTools_.EngineStopsRecording(); }
  bool IsAviRecording() const override { return exportTools_.IsRecording(); }
  void ShowRecordingTimes(const RecTime& start, const RecTime& end) override;
  void EnablePlayerControls() override;
  void CloseAudioOutputs() override { audio_.CloseAll(); }
  // The index's hooks.
  void ResetAudioControls() override;
  void OpenAudioOutputs(int formatCode) override;
  void UpdateAudioControls() override {}
  void RunOnUi(const std::function<void()>& call);
  void RequestSync(uint32_t what);
  void ApplySync();
  void SyncIndicators();
  void EnableAudioControlsNow(bool enabled);

  // The export side's questions (PlayerCommands.cpp).
  void SetPlayMode(PlayMode mode) override { engine_.SetPlayMode(mode); }
  int CurrentCamera() const override { return view_.currentCamera; }
  void ShowCameraAlone(int camera) override;
  RecTime RecordingStart() const override { return view_.startTime; }
  RecTime RecordingEnd() const override { return view_.endTime; }
  std::u16string VersionText() const override { return view_.versionText; }
  void DialogCloseRequested(bool aviDialog) override;
  RecTime CurrentFrameTime() const override;
  void PostAviStop() override;
  void ShowExportNote(const std::u16string& text) override { panelNote_.Post(hwnd_, kPanelNoteMessage, text); }

  // Going to a time (PlayerGoTo.cpp's questions, answered in PlayerCommands.cpp).
  HWND GoToOwner() const override { return hwnd_; }
  PlaybackEngine& GoToEngine() override { return engine_; }
  bool TransportTakesInput() const override { return !opening_.load() && ButtonTakesInput(button::kPlay); }
  ChannelMask ShownCameras() const override { return view_.shownCameras; }
  void ClearPicturesForSeek() override { display_.ClearPictures(1); }
  void ShowGoToStatus(std::u16string_view text) override;
  void Tell(const std::u16string& text) override;

  Options options_;
  // Members in the order the view makes them; the core holds the display,
  // the codec, the picture buffer and the engine.
  DisplayTimeDate clock_;
  // The four sound outputs; before the core, so that the engine writing to
  // the first has stopped before they go.
  AudioOutputs audio_;
  PlayerCore core_;
  DisplayManager& display_;
  PlaybackEngine& engine_;
  // The AVI recording, snapshot, print and image editing with their dialogs.
  ExportTools exportTools_;
  // The survey of the open recording, going to a time and the timeline.
  PlayerGoTo goTo_{*this};

  HWND hwnd_;
  PlayerViewState view_;
  PanelButtons buttons_;
  PanelLock lock_;
  OwnedBitmap panelBackBuffer_;
  // The skin's panel picture, kept to restore the background under a button.
  OwnedBitmap panelBackground_;
  OwnedBrush labelBrush_;
  OwnedBrush formControlBrush_;

  // A seek of the slider in progress: the mode to go back to and the latest
  // fraction, applied when the pause has settled.
  bool seekPending_ = false;
  PlayMode seekResumeMode_ = PlayMode::Stop;
  double seekFraction_ = 0;

  // Requests of the engine's threads, applied on the user-interface thread.
  std::atomic<uint32_t> pendingSync_{0};
  std::atomic<bool> fileOpenRequested_{true};
  std::atomic<bool> audioControlsRequested_{false};
  std::atomic<uint64_t> thumbPosition_{0};
  std::atomic<uint64_t> thumbTotal_{1};

  // The opening of a recording off the user-interface thread.
  std::atomic<bool> opening_{false};
  std::atomic<bool> openingSucceeded_{false};
  // Set when the view goes away: an index still being read gives up.
  std::atomic<bool> openingStop_{false};
  Thread openingThread_;
  std::string openingPath_;
  // What the window says of an opening that failed (written by the worker before its end).
  std::u16string openingProblem_;
  std::string openName_;
  // The opening running is to play once open.
  bool playWhenOpened_ = false;

  RecordingInformationWindow information_;
  PanelNote panelNote_;
  std::u16string freeAreaText_;
};

}  // namespace varnel
