#pragma once
#include <string>

#include "backup/BackupClassifier.h"

namespace varnel {

// What a path is, as those that tell the user need it: ClassifyBackupFile's
// answer, and for a path that is no recording the reason in words,
// "cannot be opened: REASON" (the system's reason, or "not a regular file")
// or "not a backup file".
struct RecordingProbe {
  int kind = 0;
  std::string problem;
};

RecordingProbe ProbeRecording(const std::string& path);

}  // namespace varnel
