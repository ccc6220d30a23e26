#include "player/OpeningProblem.h"

#include "backup/BackupClassifier.h"
#include "platform/TextUnits.h"

namespace varnel {

std::u16string OpeningFailureText(const std::string& path, const RecordingProbe& probe, ScanFailure failure) {
  std::string why = probe.problem;
  if (probe.kind != kNotABackup) {
    why = probe.kind == kBlockStreamFile ? "block-stream file not indexed: " : "recorder backup not indexed: ";
    // The index was built but the first part would not open for playing.
    why += failure == ScanFailure::None ? "its first part cannot be read" : DescribeScanFailure(failure);
  }
  return ToUtf16(path + ": " + why);
}

}  // namespace varnel
