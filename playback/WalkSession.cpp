/*
 * Plays a recording on an engine without a window and returns the records it handed over and how
 * each pass ended. The calling thread opens the path, sets one play mode after another and sleeps
 * in the collector, whose callbacks come from the engine. A mutex and a condition variable join
 * the two sides. The engine's threads are stopped before the results are moved out.
 */
#include "playback/WalkSession.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "backup/BackupClassifier.h"
#include "playback/PlaybackEngine.h"
#include "playback/RecordingEnginePanel.h"

namespace varnel {
namespace {

// Gathers records and pass results until the limit is reached. It keeps a reference to the
// options, which must outlive it.
class WalkCollector final : public LoadObserver {
 public:
  explicit WalkCollector(const WalkOptions& options) : options_(options) {}

  void OnHandOver(const FrameSlot& slot, int fileIndex, uint32_t offset) override {
    std::lock_guard lock(mutex_);
    if (limitReached_) return;
    WalkedRecord record;
    record.fileIndex = fileIndex;
    record.offset = offset;
    record.size = slot.size;
    // Copied because the slot is filled again with other records. The caller's onRecord runs under
    // the mutex, so a slow one holds up the handing over.
    std::memcpy(record.header, slot.buffer.get(), sizeof record.header);
    if (options_.onRecord) options_.onRecord(record);
    records_.push_back(record);
    // A limit of 0 or less means none. With a limit of 3 the third record sets the flag and a
    // fourth is ignored.
    if (options_.limit > 0 && static_cast<long>(records_.size()) >= options_.limit) limitReached_ = true;
    changed_.notify_all();
  }

  void OnPassEnded(PlayMode, PassResult result) override {
    std::lock_guard lock(mutex_);
    results_.push_back(result);
    changed_.notify_all();
  }

  // Waits until more than `after` passes have ended, or the limit; false on time-out.
  bool WaitForPassEnd(size_t after, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition compares counts, so a pass that ended before the wait began is not missed.
    return changed_.wait_for(lock, timeout, [&] { return results_.size() > after || limitReached_; });
  }
  size_t PassesEnded() {
    std::lock_guard lock(mutex_);
    return results_.size();
  }
  bool LimitReached() {
    std::lock_guard lock(mutex_);
    return limitReached_;
  }
  void MoveInto(WalkOutcome& outcome) {
    std::lock_guard lock(mutex_);
    outcome.records = std::move(records_);
    outcome.passResults = results_;
    outcome.limitReached = limitReached_;
  }

 private:
  const WalkOptions& options_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<WalkedRecord> records_;
  std::vector<int> results_;
  bool limitReached_ = false;
};

}  // namespace

WalkOutcome WalkRecording(const std::string& path, const WalkOptions& options) {
  WalkOutcome outcome;
  outcome.kind = ClassifyBackupFile(path);
  if (outcome.kind == 0) return outcome;

  RecordingEnginePanel panel;
  CountingFrameRenderer renderer;
  IndexHooks hooks;
  MonotonicMillisecondClock clock;
  PlaybackEngine engine(panel, renderer, hooks, clock);
  WalkCollector collector(options);
  engine.SetLoadObserver(&collector);
  engine.Settings().pacingOff.store(1);
  if (options.haveCameras) engine.Settings().selectedCameras.store(options.cameras);

  outcome.opened = outcome.kind == 2 ? engine.OpenBlockStreamRecording(path, 2)
                                     : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!outcome.opened) return outcome;
  if (!options.haveCameras && outcome.kind == 1) {
    const int count = engine.State().cameraCount;
    // Four cameras give the mask 15. From 32 on the shift would be undefined for a 32-bit value,
    // so the full mask is written directly.
    engine.Settings().selectedCameras.store(count >= 32 ? ~0u : (1u << count) - 1);
  }

  // The opening's first picture, then each mode in turn; a mode is set only
  // once the loading thread has paused after the previous pass.
  const auto waitForPause = [&] {
    const auto deadline = std::chrono::steady_clock::now() + options.passTimeout;
    while (engine.GetPlayMode() != PlayMode::Pause && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  bool ok = collector.WaitForPassEnd(0, options.passTimeout);
  for (size_t i = 0; ok && i < options.modes.size() && !collector.LimitReached(); ++i) {
    waitForPause();
    // Counted before the mode is set; a pass that ends at once would otherwise be waited for in
    // vain.
    const size_t ended = collector.PassesEnded();
    // The starting place is sought once, before the first mode; a fraction outside 0 to 1 leaves
    // the position alone.
    if (i == 0 && options.fraction >= 0 && options.fraction <= 1) engine.RequestSliderSeek(options.fraction);
    engine.SetPlayMode(options.modes[i]);
    ok = collector.WaitForPassEnd(ended, options.passTimeout);
  }
  outcome.timedOut = !ok;
  engine.StopThreads();
  collector.MoveInto(outcome);
  // The opening's pass is not one of the modes asked for.
  if (!outcome.passResults.empty()) outcome.passResults.erase(outcome.passResults.begin());
  return outcome;
}

}  // namespace varnel
