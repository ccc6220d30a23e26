#include "backup/RecordingProbe.h"

#include "backup/BackupClassifier.h"
#include "backup/FileIO.h"

namespace varnel {

RecordingProbe ProbeRecording(const std::string& path) {
  RecordingProbe probe;
  {
    FileIO file;
    if (!file.Open(path, 1, 0, 1, 0)) {
      probe.problem = "cannot be opened: " + file.LastOpenError().text;
      return probe;
    }
  }
  probe.kind = ClassifyBackupFile(path);
  if (probe.kind == kNotABackup) probe.problem = "not a backup file";
  return probe;
}

}  // namespace varnel
