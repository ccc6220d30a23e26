/*
 * Walks a recording pass by pass on the calling thread. A successful opening sets blockStream_, by
 * which each pass picks its seek and its loader, so opening comes before Play. A pass carries out
 * a waiting slider seek, runs the loader and then empties the pipeline's slots; Play repeats this
 * until a result, the mode or the pass limit ends it.
 */
#include "tests/fuzz/HeadlessWalker.h"

#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "backup/SetNavigation.h"
#include "playback/PassResult.h"
#include "playback/ReaderOpening.h"

namespace varnel {

HeadlessWalker::HeadlessWalker()
    : parts_{state_, settings_, reader_, pipeline_, pacer_, panel_, hooks_, running_, *displayEvent_, nullptr} {
  settings_.pacingOff.store(1);
}

bool HeadlessWalker::OpenRecorderBackup(const std::string& path) {
  if (!OpenBackupSet(path, state_, hooks_) || !SetRecordingTimes(state_)) return false;
  state_.ClearForOpening(12288);
  if (!OpenSetForPlaying(state_, reader_, hooks_)) return false;
  const int count = state_.cameraCount;
  // One bit per camera: 4 cameras give 0xF. From 32 on the shift would be undefined, so all bits
  // are set directly.
  settings_.selectedCameras.store(count >= 32 ? ~0u : (1u << count) - 1);
  blockStream_ = false;
  return true;
}

bool HeadlessWalker::OpenBlockStream(const std::string& path) {
  if (!ScanBlockStreamFile(path, state_)) return false;
  state_.ClearForOpening(12288);
  OpenBlockStreamForPlaying(state_, reader_, path);
  blockStream_ = true;
  return true;
}

void HeadlessWalker::RequestSliderSeek(double fraction) {
  // The fraction goes in before the flag, so that a pass which takes the flag finds the new value.
  state_.sliderFraction.store(fraction);
  state_.sliderSeekRequested.store(1);
}

void HeadlessWalker::ReleaseSlots() {
  for (int i = 0; i < 2; ++i) {
    if (pipeline_.Slot(i).IsFilled()) {
      ++handed_;
      pipeline_.ReleaseSlot(i);
    }
  }
}

int HeadlessWalker::OnePass(int direction) {
  // The slider seek as the loading loop performs it before a pass.
  if (state_.sliderSeekRequested.exchange(0)) {
    if (blockStream_) SeekToFractionBlockStream(state_, state_.sliderFraction.load());
    else SeekToFraction(state_, reader_, state_.sliderFraction.load(), hooks_);
  }
  const int result = blockStream_ ? blocks_.PlayBlockStream(direction) : records_.PlayRecorderBackup(direction);
  ReleaseSlots();
  return result;
}

int HeadlessWalker::Play(PlayMode mode, int maxPasses) {
  state_.playMode.store(mode);
  const int direction = DirectionOf(mode);
  int result = kPassNothing;
  for (int pass = 0; direction != 0 && pass < maxPasses; ++pass) {
    result = OnePass(direction);
    // An empty pass still uses up one of maxPasses, so a walk that yields nothing ends too.
    if (result == kPassNothing) continue;
    if (result != kPassShown || IsOneShotMode(mode)) break;
  }
  state_.playMode.store(PlayMode::Pause);
  return result;
}

}  // namespace varnel
