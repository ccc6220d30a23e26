#pragma once
#include <string>

#include "backup/BackupClassifier.h"
#include "platform/Result.h"

namespace varnel {

// What a path is, as those that tell the user need it: ClassifyBackupFile's
// answer (kRecorderBackup or kBlockStreamFile), or for a path that is no
// recording the reason in words: "cannot be opened: REASON" (the system's
// reason, or "not a regular file") or NotBackup, "not a backup file".
Result<int> ProbeRecording(const std::string& path);

}  // namespace varnel
