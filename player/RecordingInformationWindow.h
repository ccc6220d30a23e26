#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/RecordAnomalies.h"
#include "export/SourceHashes.h"
#include "platform/ui/TextReportWindow.h"

namespace varnel {

// The open recording's "recording information": each file of the set with
// its size, its recording start and end and its SHA-256 (computed in the
// background, a progress bar while it runs), and the survey's anomalies as
// the tool's `info` lists them, as a text the user can copy.
// User-interface thread.
class RecordingInformationWindow {
 public:
  // The survey's anomalies; nothing while the survey runs.
  using Anomalies = std::function<std::optional<std::vector<Anomaly>>()>;

  // Shows the window over owner for the recording's hashes (null: none open).
  void Show(HWND owner, std::shared_ptr<SourceHashes> sources, const std::string& recordingName,
            Anomalies anomalies = {});
  // The text and the bar brought up to date with the hashes (the view's
  // timer while the window shows; a new opening).
  void Refresh();
  bool IsShown() const { return window_.IsShown(); }
  // Whether the window still waits for hashes (the view keeps its timer).
  bool Waiting() const;
  TextReportWindow& Window() { return window_; }

  // The report of the files as they stand, and of the anomalies when known.
  static std::string ReportText(const std::string& recordingName, const std::vector<SourceFileState>& files,
                                const std::optional<std::vector<Anomaly>>& anomalies = std::vector<Anomaly>{});
  // One anomaly as a line, with the fields `info` gives it.
  static std::string AnomalyLine(const Anomaly& anomaly);

 private:
  TextReportWindow window_;
  std::shared_ptr<SourceHashes> sources_;
  std::string name_;
  Anomalies anomalies_;
};

}  // namespace varnel
