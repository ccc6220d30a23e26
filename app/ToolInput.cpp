#include "app/ToolInput.h"

#include <cstdio>

#include "backup/BackupClassifier.h"
#include "backup/BackupSetIndex.h"
#include "backup/EngineState.h"
#include "backup/FileIO.h"

namespace varnel {

int ClassifyToolInput(const char* command, const std::string& path) {
  FileIO probe;
  if (!probe.Open(path, 1, 0, 1, 0)) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be opened: %s\n", command, path.c_str(),
                 DescribeOpenError(probe.LastOpenError()).c_str());
    return kNotABackup;
  }
  probe.Close();
  const int kind = ClassifyBackupFile(path);
  if (kind == kNotABackup) std::fprintf(stderr, "varnel-tool %s: %s: not a backup file\n", command, path.c_str());
  return kind;
}

int ReportUnreadableParts(const char* command, const BackupSet& set) {
  int status = 0;
  for (const LeftOutFile& file : set.leftOut) {
    if (!file.unreadable) continue;
    std::fprintf(stderr, "varnel-tool %s: %s: part left out: %s\n", command, file.path.c_str(), file.reason.c_str());
    status = kUnusableStatus;
  }
  return status;
}

int ReportUnreadableParts(const char* command, const std::string& path, int kind) {
  if (kind != kRecorderBackup) return 0;
  EngineState engine;
  IndexHooks hooks;
  if (!OpenBackupSet(path, engine, hooks)) return 0;
  return ReportUnreadableParts(command, engine.set);
}

}  // namespace varnel
