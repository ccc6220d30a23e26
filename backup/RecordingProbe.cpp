/*
 * Opens the path first to get the system's reason for a failure, then leaves the kind of file to
 * ClassifyBackupFile.
 */
#include "backup/RecordingProbe.h"

#include "backup/BackupClassifier.h"
#include "backup/FileIO.h"

namespace varnel {

Result<int> ProbeRecording(const std::string& path) {
  {
    // The inner scope ends this reader's life before the classifier is given the path.
    FileIO file;
    if (!file.Open(path)) return file.LastOpenError().Prefixed("cannot be opened: ");
  }
  const int kind = ClassifyBackupFile(path);
  if (kind == kNotABackup) return Error{ErrorKind::NotBackup, "not a backup file"};
  return kind;
}

}  // namespace varnel
