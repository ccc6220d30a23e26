#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/ExportTools.h"
#include "platform/ui/Messages.h"
#include "playback/PlaybackEngine.h"
#include "player/CaseReportRun.h"
#include "player/DisplayPanes.h"
#include "player/PlayerGoTo.h"
#include "player/PlayerPanel.h"
#include "player/RecordingInformationWindow.h"
#include "player/RecordingOpener.h"

namespace varnel {

// The examiner's keys: lossless stills of the display and of each shown
// camera (Ctrl+S, Ctrl+Shift+S), the recording information (Ctrl+I or a
// click on the information panel), the case report of the open recording
// into the export folder (Ctrl+R, by the tool's own report, with the
// cameras' stills at the time shown) and the source hashes begun at each
// opening for every export's record.
//
// Threads: user-interface thread only.
class ExaminerTools {
 public:
  // Chooses where a still goes, offered a path in the export folder: the
  // path, or nothing when cancelled. Empty: the system's save dialog.
  using SaveChooser = std::function<std::optional<std::string>(HWND owner, const std::string& suggested)>;
  // reportTool: the varnel-tool that writes the case report (empty: the one
  // beside the program); note: a line for the panel's free area, from any thread.
  ExaminerTools(PlayerPanel& panel, const DisplayPanes& panes, const RecordingOpener& opener, ExportTools& exportTools,
                PlayerGoTo& goTo, PlaybackEngine& engine, SaveChooser chooseSaveFile, std::string reportTool,
                std::function<void(std::u16string)> note)
      : panel_(panel),
        panes_(panes),
        opener_(opener),
        exportTools_(exportTools),
        goTo_(goTo),
        engine_(engine),
        chooseSaveFile_(std::move(chooseSaveFile)),
        note_(note),
        report_(std::move(reportTool), note) {}
  ExaminerTools(const ExaminerTools&) = delete;
  ExaminerTools& operator=(const ExaminerTools&) = delete;

  // A key with Ctrl held: true when it was one of the examiner's.
  bool OnKey(WPARAM key);
  // The six cells of the recording's start and end.
  static bool InInformationPanel(int32_t x, int32_t y);
  void ShowRecordingInformation();
  // kInformationTimerId: the window looks at the hashes while they run.
  void OnInformationTimer();
  // An opening has ended: the source hashes of the set it opened begin.
  void OpeningFinished();
  // Ctrl+R: the report begins; the panel says where it went once written.
  void WriteCaseReport();
  // A report still being written is ended.
  void Teardown();

  RecordingInformationWindow& Information() { return information_; }

 private:
  std::optional<std::string> ChooseStillPath(const std::string& suggestedName);
  // A still that cannot be saved is told in the panel, naming the file.
  void SaveStills(bool eachCamera);

  PlayerPanel& panel_;
  const DisplayPanes& panes_;
  const RecordingOpener& opener_;
  ExportTools& exportTools_;
  PlayerGoTo& goTo_;
  PlaybackEngine& engine_;
  SaveChooser chooseSaveFile_;
  std::function<void(std::u16string)> note_;
  RecordingInformationWindow information_;
  // The recording open now: the last opening that succeeded.
  std::string openPath_;
  CaseReportRun report_;
};

}  // namespace varnel
