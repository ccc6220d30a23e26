/*
 * Tells a command what kind of backup a path holds. The file is opened once beforehand so that a
 * missing or unreadable one is reported with the system's reason.
 */
#include "app/ToolInput.h"

#include <cstdio>

#include "backup/BackupClassifier.h"
#include "backup/FileIO.h"

namespace varnel {

int ClassifyToolInput(const char* command, const std::string& path) {
  FileIO probe;
  if (!probe.Open(path, 1, 0, 1, 0)) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be opened: %s\n", command, path.c_str(),
                 DescribeOpenError(probe.LastOpenError()).c_str());
    return kNotABackup;
  }
  // The probe has served its purpose; ClassifyBackupFile is given the path and not this open file.
  probe.Close();
  const int kind = ClassifyBackupFile(path);
  if (kind == kNotABackup) std::fprintf(stderr, "varnel-tool %s: %s: not a backup file\n", command, path.c_str());
  return kind;
}

}  // namespace varnel
