/*
 * Builds a text report on a recording's files, hashes and anomalies and shows it in a window with
 * a progress bar. Show stores the hashes and the anomaly query, then opens the window and calls
 * Refresh, which derives both text and bar from one snapshot so that they agree. Waiting tells the
 * caller whether hashes or survey are still unfinished.
 */
#include "player/RecordingInformationWindow.h"

#include "player/ExtraWindowPlace.h"
#include "records/RecTimeText.h"

namespace varnel {

void RecordingInformationWindow::Show(HWND owner, std::shared_ptr<SourceHashes> sources,
                                      const std::string& recordingName, Anomalies anomalies) {
  sources_ = std::move(sources);
  name_ = recordingName;
  anomalies_ = std::move(anomalies);
  if (!window_.Show(owner, "Recording information", [owner](SIZE size) { return PlaceBesideWindow(owner, size); }))
    return;
  Refresh();
}

bool RecordingInformationWindow::Waiting() const {
  // A query that returns no value means the survey still runs; without a query only the hashes
  // count.
  return (sources_ && !sources_->Finished()) || (anomalies_ && !anomalies_());
}

void RecordingInformationWindow::Refresh() {
  if (!window_.IsShown()) return;
  const std::vector<SourceFileState> files = sources_ ? sources_->Snapshot() : std::vector<SourceFileState>{};
  window_.SetText(ReportText(name_, files, anomalies_ ? anomalies_() : std::vector<Anomaly>{}));
  uint64_t total = 0, done = 0;
  size_t finished = 0;
  for (const SourceFileState& f : files) {
    total += f.file.size;
    // A finished file counts in full even if it could not be read, so the bar can still reach its
    // end; the cap keeps a file that yields more bytes than its recorded size from passing 100 %.
    done += f.finished ? f.file.size : std::min(f.bytesDone, f.file.size);
    finished += f.finished ? 1 : 0;
  }
  // Also true for an empty list, 0 of 0, so no bar shows without a recording.
  if (finished == files.size()) {
    window_.SetProgress(-1, {});
    return;
  }
  // With files of 300 and 100 bytes, the first finished and 40 bytes of the second read, 340 * 100
  // / 400 gives 85.
  const int percent = total ? static_cast<int>(done * 100 / total) : 0;
  window_.SetProgress(percent,
                      "SHA-256: " + std::to_string(finished) + " of " + std::to_string(files.size()) + " files");
}

std::string RecordingInformationWindow::ReportText(const std::string& recordingName,
                                                   const std::vector<SourceFileState>& files,
                                                   const std::optional<std::vector<Anomaly>>& anomalies) {
  if (files.empty()) return "No recording is open.\n";
  std::string text = "Recording: " + recordingName + "\nFiles: " + std::to_string(files.size()) + "\n";
  for (size_t i = 0; i < files.size(); ++i) {
    const SourceFileState& f = files[i];
    text += "\nFile " + std::to_string(i + 1) + ": " + f.file.path + "\n";
    text += "  Size:    " + std::to_string(f.file.size) + " bytes\n";
    text += "  Start:   " + FormatRecTime(f.file.start) + "\n";
    text += "  End:     " + FormatRecTime(f.file.end) + "\n";
    std::string hash;
    // The size is tested before the division, so a file of size 0 shows no percentage.
    if (f.sha256) hash = *f.sha256;
    else if (f.finished) hash = "(cannot be read)";
    else if (f.file.size) hash = "(computing, " + std::to_string(f.bytesDone * 100 / f.file.size) + " %)";
    else hash = "(computing)";
    text += "  SHA-256: " + hash + "\n";
  }
  if (!anomalies) return text + "\nAnomalies: (the recording is still being surveyed)\n";
  text += "\nAnomalies: " + std::to_string(anomalies->size()) + "\n";
  for (const Anomaly& a : *anomalies) text += "  " + AnomalyLine(a) + "\n";
  return text;
}

std::string RecordingInformationWindow::AnomalyLine(const Anomaly& a) { return DescribeAnomaly(a); }

}  // namespace varnel
