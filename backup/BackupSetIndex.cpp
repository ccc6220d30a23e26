#include "backup/BackupSetIndex.h"

#include <algorithm>

#include "backup/BackupFileScan.h"
#include "backup/DirectoryListing.h"
#include "backup/PathUnits.h"
#include "records/RecordRules.h"

namespace varnel {

int OpenBackupSet(const std::string& path, EngineState& engine, IndexHooks& hooks, ScanFailure* failure) {
  BackupSet& set = engine.set;
  set.fileCount = 0;
  if (!ScanBackupFile(path, set.files[0], engine, failure)) return 0;
  set.fileCount = 1;

  const std::string folder(DirectoryPart(path));
  std::string expected = ".AJ0";
  for (const auto& entry : ListDirectory(folder)) {
    if (set.fileCount >= kMaxSetFiles) break;
    if (entry.isDirectory || !MatchesPartPattern(entry.name)) continue;
    if (ExtensionOf(entry.name) != expected) continue;
    if (ScanBackupFile(folder + entry.name, set.files[set.fileCount], engine)) ++set.fileCount;
    if (expected.back() == '9') break;
    ++expected.back();
  }

  hooks.ResetAudioControls();
  const RecorderKind kind = set.files[0].recorderKind;
  if (kind >= 6 && kind <= 8) hooks.OpenAudioOutputs(7);
  else if (kind >= 10 && kind <= 12) hooks.OpenAudioOutputs(1);
  return 1;
}

int SetRecordingTimes(EngineState& engine) {
  const BackupSet& set = engine.set;
  if (set.fileCount <= 0) return 0;
  const int count = std::min(set.fileCount, kMaxSetFiles);
  engine.startTime = set.files[0].startTime;
  engine.endTime = set.files[count - 1].endTime;
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += set.files[i].dataLength;
  engine.set.totalLength = total;
  return 1;
}

void UpdateLengthBefore(EngineState& engine) {
  BackupSet& set = engine.set;
  const int before = std::clamp(set.currentFile, 0, std::min(set.fileCount, kMaxSetFiles));
  uint64_t sum = 0;
  for (int i = 0; i < before; ++i) sum += set.files[i].dataLength;
  set.lengthBefore = sum;
}

}  // namespace varnel
