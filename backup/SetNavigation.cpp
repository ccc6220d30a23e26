#include "backup/SetNavigation.h"

#include <algorithm>
#include <cmath>

#include "backup/BackupSetIndex.h"
#include "records/FrameHeader.h"

namespace varnel {
namespace {

// Fractions outside 0..1 (or not numbers) would make the conversion to an
// integer undefined.
double ClampFraction(double fraction) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also becomes 0.
  if (!(fraction > 0.0)) return 0.0;
  return fraction > 1.0 ? 1.0 : fraction;
}

uint32_t DownToBlock(uint32_t offset) { return offset - offset % kBlockSize; }

// Opens file index of the set as the current one and places the reader at its
// first record, or at its last when atLast.
int OpenAndPlace(EngineState& engine, FileIO& reader, int index, bool atLast, IndexHooks& hooks) {
  if (!OpenCurrentFile(engine, reader, index, FileIO::Sharing::SharedRead, hooks)) return 0;
  reader.Seek(SeekOrigin::Begin, static_cast<int32_t>(engine.currentFirst));
  engine.curRecord.store(engine.currentFirst);
  // A backward walk starts with the file's last record itself.
  if (atLast) reader.Seek(SeekOrigin::Begin, static_cast<int32_t>(engine.currentLast));
  return 1;
}

int SwitchToAdjacentFile(EngineState& engine, FileIO& reader, IndexHooks& hooks, bool backward) {
  const int target = engine.set.currentFile + (backward ? -1 : 1);
  if (target < 0 || target >= engine.set.fileCount) return 0;
  return OpenAndPlace(engine, reader, target, backward, hooks);
}

}  // namespace

int OpenCurrentFile(EngineState& engine, FileIO& reader, int index, FileIO::Sharing sharing, IndexHooks& hooks) {
  BackupSet& set = engine.set;
  if (index < 0 || index >= set.fileCount || index >= kMaxSetFiles) return 0;
  reader.Close();
  const BackupFileInfo& file = set.files[index];
  if (!reader.Open(file.path, sharing)) return 0;
  set.currentFile = index;
  engine.currentLength = file.dataLength;
  engine.currentFirst = file.firstRecord;
  engine.currentLast = file.lastRecord;
  engine.recorderKind = file.recorderKind;
  UpdateLengthBefore(engine);
  hooks.UpdateAudioControls();
  return 1;
}

int SwitchFile(EngineState& engine, FileIO& reader, IndexHooks& hooks, FileStep step) {
  BackupSet& set = engine.set;
  const int last = set.fileCount - 1;
  switch (step) {
    case FileStep::Next: return SwitchToAdjacentFile(engine, reader, hooks, false);
    case FileStep::Previous: return SwitchToAdjacentFile(engine, reader, hooks, true);
    case FileStep::First:
      if (set.currentFile == 0) return 0;
      return OpenAndPlace(engine, reader, 0, false, hooks);
    case FileStep::Last:
      if (set.currentFile == last) return 0;
      return OpenAndPlace(engine, reader, last, false, hooks);
    case FileStep::Current: break;
  }
  return OpenAndPlace(engine, reader, set.currentFile, false, hooks);
}

uint32_t SeekTargetOfFraction(EngineState& engine, FileIO& reader, double fraction, IndexHooks& hooks) {
  BackupSet& set = engine.set;
  const auto target = static_cast<uint64_t>(static_cast<double>(set.totalLength) * ClampFraction(fraction));
  uint64_t sum = 0;
  int index = 0;
  const int count = set.fileCount < kMaxSetFiles ? set.fileCount : kMaxSetFiles;
  for (; index < count; ++index) {
    sum += set.files[index].dataLength;
    if (sum >= target) break;
  }
  if (index < count && index != set.currentFile)
    OpenCurrentFile(engine, reader, index, FileIO::Sharing::SharedRead, hooks);
  // The distance into the file's data counts from its first record, as the
  // thumb does; the walks find the record at or after it (before it going
  // backward), so the right end is the file's last record.
  const uint64_t at = uint64_t{engine.currentFirst} + engine.currentLength - (sum - target);
  return DownToBlock(static_cast<uint32_t>(std::min<uint64_t>(at, engine.currentLast)));
}

uint32_t BlockStreamSeekTargetOfFraction(const EngineState& engine, double fraction) {
  const auto target = static_cast<uint64_t>(static_cast<double>(engine.currentLength) * ClampFraction(fraction));
  return DownToBlock(static_cast<uint32_t>(target));
}

}  // namespace varnel
