/*
 * Moves playback between the files of a set and turns slider fractions into seeks. OpenCurrentFile
 * is the shared step that opens a file and copies its entry into the engine. SwitchFile then
 * positions the reader itself, whereas the fraction functions only post a block-aligned target for
 * a walker to perform later.
 */
#include "backup/SetNavigation.h"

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

void RequestSeek(EngineState& engine, uint32_t target) {
  engine.seekTarget.store(target - target % kBlockSize);
  engine.seekRequested.store(1, std::memory_order_release);
}

}  // namespace

int OpenCurrentFile(EngineState& engine, FileIO& reader, int index, int shareRead, IndexHooks& hooks) {
  BackupSet& set = engine.set;
  // Checked before the reader is closed, so a bad index leaves the current file open. A failed
  // open below leaves the reader closed and the engine's copies as they were.
  if (index < 0 || index >= set.fileCount || index >= kMaxSetFiles) return 0;
  reader.Close();
  const BackupFileInfo& file = set.files[index];
  if (!reader.Open(file.path, shareRead, 0, 1, 0)) return 0;
  set.currentFile = index;
  engine.currentLength = file.dataLength;
  engine.currentFirst = file.firstRecord;
  engine.currentLast = file.lastRecord;
  engine.recorderKind = file.recorderKind;
  UpdateLengthBefore(engine);
  hooks.UpdateAudioControls();
  return 1;
}

int SwitchFile(EngineState& engine, FileIO& reader, IndexHooks& hooks) {
  BackupSet& set = engine.set;
  const int last = set.fileCount - 1;
  // Loaded once, so the choice of file and the starting end agree even if another thread changes
  // the mode meanwhile.
  const PlayMode mode = engine.playMode.load();
  const bool backward = mode == PlayMode::ReversePlay || mode == PlayMode::Rewind;
  int target = set.currentFile;
  switch (mode) {
    case PlayMode::Play:
    case PlayMode::FastForward:
    case PlayMode::StepForward:  // a step past the end goes on into the next part, or nowhere
      target = set.currentFile + 1;
      if (target > last) {
        // Nothing is reopened at the end of the set; the index is only kept in range, at 0 for an
        // empty set.
        set.currentFile = last < 0 ? 0 : last;
        return 0;
      }
      break;
    case PlayMode::ReversePlay:
    case PlayMode::Rewind:
      target = set.currentFile - 1;
      if (target < 0) {
        set.currentFile = 0;
        return 0;
      }
      break;
    case PlayMode::FirstPosition:
      if (set.currentFile == 0) return 0;
      target = 0;
      break;
    case PlayMode::LastPosition:
      if (set.currentFile == last) return 0;
      target = last;
      break;
    // The remaining modes keep the target at the current file, which is opened again.
    default:
      break;
  }
  if (!OpenCurrentFile(engine, reader, target, 1, hooks)) return 0;
  // Opening ended any mapping, and a direct seek from the start reads the distance as unsigned, so
  // offsets above 2 GB survive the cast.
  reader.Seek(0, static_cast<int32_t>(engine.currentFirst));
  engine.curRecord.store(engine.currentFirst);
  if (backward) reader.Seek(0, static_cast<int32_t>(engine.currentLast - kBlockSize));
  return 1;
}

void SeekToFraction(EngineState& engine, FileIO& reader, double fraction, IndexHooks& hooks) {
  BackupSet& set = engine.set;
  const auto target = static_cast<uint64_t>(static_cast<double>(set.totalLength) * ClampFraction(fraction));
  uint64_t sum = 0;
  int index = 0;
  const int count = set.fileCount < kMaxSetFiles ? set.fileCount : kMaxSetFiles;
  for (; index < count; ++index) {
    sum += set.files[index].dataLength;
    // A target exactly on a boundary belongs to the end of the earlier file, not the start of the
    // next.
    if (sum >= target) break;
  }
  if (index < count && index != set.currentFile) OpenCurrentFile(engine, reader, index, 1, hooks);
  // The distance into the file's data, used as a file offset: the forward walk
  // finds the first record at or after it.
  RequestSeek(engine, static_cast<uint32_t>(uint64_t{engine.currentLength} - sum + target));
}

void SeekToFractionBlockStream(EngineState& engine, double fraction) {
  // Only the open file's length counts here, so this seek never changes files.
  const auto target = static_cast<uint64_t>(static_cast<double>(engine.currentLength) * ClampFraction(fraction));
  RequestSeek(engine, static_cast<uint32_t>(target));
}

}  // namespace varnel
