#pragma once
#include <memory>
#include <string>
#include <vector>

#include "export/SourceHashes.h"
#include "platform/ui/TextReportWindow.h"

namespace varnel {

// The open recording's "recording information": each file of the set with
// its size, its recording start and end and its SHA-256 (computed in the
// background, a progress bar while it runs), as a text the user can copy.
// User-interface thread.
class RecordingInformationWindow {
 public:
  // Shows the window over owner for the recording's hashes (null: none open).
  void Show(HWND owner, std::shared_ptr<SourceHashes> sources, const std::string& recordingName);
  // The text and the bar brought up to date with the hashes (the view's
  // timer while the window shows; a new opening).
  void Refresh();
  bool IsShown() const { return window_.IsShown(); }
  // Whether the window still waits for hashes (the view keeps its timer).
  bool Waiting() const;
  TextReportWindow& Window() { return window_; }

  // The report of the files as they stand.
  static std::string ReportText(const std::string& recordingName, const std::vector<SourceFileState>& files);

 private:
  TextReportWindow window_;
  std::shared_ptr<SourceHashes> sources_;
  std::string name_;
};

}  // namespace varnel
