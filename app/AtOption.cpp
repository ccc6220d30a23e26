#include "app/AtOption.h"

#include <cstdio>

#include "app/ToolInput.h"
#include "backup/BackupSetIndex.h"
#include "backup/EngineState.h"
#include "backup/GoToTime.h"
#include "records/RecTimeText.h"

namespace varnel {

AtTarget ResolveAt(const char* command, const std::string& path, const std::string& text, ChannelMask cameras) {
  AtTarget out;
  std::optional<RecTime> wanted = ParseAtTime(text);
  if (!wanted) {
    std::fprintf(stderr, "varnel-tool %s: bad time '%s' (YYYY-MM-DD hh:mm:ss)\n", command, text.c_str());
    out.status = kUsageStatus;
    return out;
  }
  EngineState engine;
  IndexHooks hooks;
  if (ClassifyBackupFile(path) != kRecorderBackup) {
    std::fprintf(stderr, "varnel-tool %s: --at needs a recorder backup\n", command);
    out.status = kUsageStatus;
    return out;
  }
  if (!OpenBackupSet(path, engine, hooks) || !SetRecordingTimes(engine)) {
    std::fprintf(stderr, "varnel-tool %s: %s: cannot be indexed\n", command, path.c_str());
    out.status = kUnusableStatus;
    return out;
  }
  *wanted = OnRecordingDay(*wanted, engine.startTime);
  const TimeIndex index = TimeIndex::Build(engine.set, engine.cameraCount);
  const GoToTarget found = ResolveGoTo(index, engine.set, engine.cameraCount, *wanted, cameras);
  if (found.place != TimePlace::Inside) {
    std::fprintf(stderr, "varnel-tool %s: %s is %s the recording (%s to %s)\n", command,
                 FormatRecTime(*wanted).c_str(),
                 found.place == TimePlace::Before ? "before" : found.place == TimePlace::After ? "after" : "outside",
                 FormatRecTime(engine.startTime).c_str(), FormatRecTime(engine.endTime).c_str());
    out.status = kUsageStatus;
    return out;
  }
  out.fraction = found.fraction;
  out.time = found.time;
  out.picturesBefore = found.picturesBefore;
  return out;
}

}  // namespace varnel
