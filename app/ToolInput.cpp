#include "app/ToolInput.h"

#include <cstdio>

#include "backup/BackupSetIndex.h"
#include "backup/EngineState.h"
#include "backup/FileIO.h"
#include "backup/RecordingProbe.h"

namespace varnel {

int ClassifyToolInput(const char* command, const std::string& path) {
  const RecordingProbe probe = ProbeRecording(path);
  if (probe.kind == kNotABackup)
    std::fprintf(stderr, "varnel-tool %s: %s: %s\n", command, path.c_str(), probe.problem.c_str());
  return probe.kind;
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
