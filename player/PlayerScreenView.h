#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "display/AudioOutputs.h"
#include "display/DisplayManager.h"
#include "export/ExportTools.h"
#include "platform/OpticalDrives.h"
#include "platform/StopFlag.h"
#include "platform/ui/Messages.h"
#include "playback/PlaybackEngine.h"
#include "player/DisplayPanes.h"
#include "player/EngineRequests.h"
#include "player/ExaminerTools.h"
#include "player/PanelNote.h"
#include "player/PanelPointer.h"
#include "player/PlayerCore.h"
#include "player/PlayerGoTo.h"
#include "player/PlayerPanel.h"
#include "player/PlayerSlider.h"
#include "player/RecordingOpener.h"
#include "player/SoundControls.h"
#include "player/StepControls.h"
#include "skin/DisplayTimeDate.h"

namespace varnel {

// What the view tells the window that holds it, and the view's own messages.
inline constexpr UINT WM_CONTAINER_MOVED = 1224;
inline constexpr UINT WM_PLAYER_EXIT = 1225;

// The visible player: the skinned panel with its buttons, labels, clock and
// sound controls over a form, the video display at the skin's display
// rectangle, and the playback engine behind them. It is a child window of
// whatever holds it (a program's top-level window, the control) and tells
// that window only WM_PLAYER_EXIT. The view makes its parts and routes the
// window's messages and the buttons' commands to them: the panel
// (PlayerPanel), the step tables (StepControls), the panes of the display
// (DisplayPanes), the slider (PlayerSlider), the pointer over both
// (PanelPointer), the keys (PanelKeyOf), the sound controls (SoundControls),
// the opening (RecordingOpener), the engine's requests (EngineRequests), the
// examiner's keys (ExaminerTools), the exports (ExportTools) and going to a
// time (PlayerGoTo).
//
// Threads: everything here runs on the user-interface thread. The engine's
// threads reach the panel through EngineRequests, which hands their
// requests to the user-interface thread, so that all drawing into the
// panel's back buffer happens there.
class PlayerScreenView final : private ExportViewHost, private GoToHost {
 public:
  using FileChooser = RecordingOpener::FileChooser;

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
    ExaminerTools::SaveChooser chooseSaveFile;
    // The varnel-tool that writes Ctrl+R's case report; empty: the one beside the program.
    std::string reportTool;
    // Called on the "Open" thread before each look of an opening's index at
    // its stop (tests hold the index there).
    StopFlag::Watcher watchOpeningStop;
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
  void SetControlWindow(HWND window) { controlWindow_ = window; }
  void OnInitialUpdate();
  HWND Window() const { return panel_.Window(); }
  // The panel's size from the skin.
  static SIZE PanelSize() { return PlayerPanel::Size(); }
  // The line of text in the panel's free area under the export buttons.
  static constexpr RECT kFreeAreaLine = PlayerPanel::kFreeAreaLine;

  // Opens a file as the file dialog's choice would be: the program's FILE
  // argument and files dropped onto the window. Indexing runs on a worker
  // while the window goes on; false when an opening runs already or "FILE
  // OPEN" is not enabled.
  bool OpenFile(const std::string& path);
  // The same, playing once open.
  bool OpenAndPlay(const std::string& path);
  // The search of the optical discs (AUTO): the last backup found opens and
  // plays; with none, the panel's free area says so.
  void AutoSearch(int32_t enabled, const OpticalDrives& drives);
  static constexpr std::u16string_view kNoDiscBackupText = u"No backup found on the optical discs";
  bool IsOpening() const { return opener_.Opening(); }
  // The name of the open recording's file, empty before one is open.
  const std::string& OpenFileName() const { return opener_.OpenName(); }

  // For tests and tools.
  const PlayerPanel& Panel() const { return panel_; }
  const DisplayPanes& Panes() const { return panes_; }
  DisplayPanes& Panes() { return panes_; }
  const StepControls& Steps() const { return steps_; }
  const PlayerSlider& Slider() const { return slider_; }
  const SoundControls& Sound() const { return sound_; }
  const PanelButtons& Buttons() const { return panel_.Buttons(); }
  PlaybackEngine& Engine() { return engine_; }
  DisplayManager& Display() { return display_; }
  PlayerCore& Core() { return core_; }
  HBITMAP PanelBackBuffer() const { return panel_.BackBuffer(); }
  const DisplayTimeDate& Clock() const { return clock_; }
  ExportTools& Export() { return exportTools_; }
  PlayerGoTo& GoTo() { return goTo_; }
  RecordingInformationWindow& Information() { return examiner_.Information(); }
  // The line shown in the panel's free area ("" for none).
  const std::u16string& FreeAreaText() const { return panel_.FreeAreaText(); }
  AudioOutputs& Audio() { return audio_; }

 private:
  static intptr_t DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  intptr_t Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Teardown();

  // The buttons' commands and the keys that stand for them.
  void OnButtonClick(uint32_t id, bool checked);
  void PauseThen(PlayMode mode);
  void AviToggle(bool checked);
  void ImageEditToggle(bool checked);
  bool OnKey(WPARAM key);
  // The panel armed for the recording just opened.
  void ArmForRecording();
  void OnOpeningDone();
  void PlayIfAsked(bool opened);

  // The export side's questions.
  void SetPlayMode(PlayMode mode) override { engine_.SetPlayMode(mode); }
  int CurrentCamera() const override { return panes_.CurrentCamera(); }
  void ShowCameraAlone(int camera) override { panes_.ShowCameraAlone(camera); }
  RecTime RecordingStart() const override { return panel_.RecordingStart(); }
  RecTime RecordingEnd() const override { return panel_.RecordingEnd(); }
  std::u16string VersionText() const override { return panel_.VersionText(); }
  void DialogCloseRequested(bool aviDialog) override;
  RecTime CurrentFrameTime() const override;
  void PostAviStop() override;
  void ShowExportNote(const std::u16string& text) override;

  // Going to a time (PlayerGoTo's questions).
  HWND GoToOwner() const override { return panel_.Window(); }
  PlaybackEngine& GoToEngine() override { return engine_; }
  bool TransportTakesInput() const override { return !opener_.Opening() && panel_.TakesInput(button::kPlay); }
  ChannelMask ShownCameras() const override { return panes_.ShownCameras(); }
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
  // Before the core, which hands it to the engine; it reaches the parts
  // made after the core only on the engine's requests.
  EngineRequests requests_;
  PlayerCore core_;
  DisplayManager& display_;
  PlaybackEngine& engine_;
  // The AVI recording, snapshot, print and image editing with their dialogs.
  ExportTools exportTools_;
  // The survey of the open recording, going to a time and the timeline.
  PlayerGoTo goTo_{*this};

  PlayerPanel panel_;
  StepControls steps_;
  DisplayPanes panes_;
  PlayerSlider slider_;
  SoundControls sound_;
  RecordingOpener opener_;
  PanelPointer pointer_;
  ExaminerTools examiner_;
  PanelNote panelNote_;
  HWND controlWindow_;
};

}  // namespace varnel
