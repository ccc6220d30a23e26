/*
 * Plays a recording through the real playback engine and returns the records that the loading
 * thread handed to the display. A collector, set as the engine's load observer, stores records and
 * pass results under a mutex, while the calling thread sets one play mode after another and waits
 * on the collector between them. The observer is in place before the opening, and the engine's
 * threads are stopped before the results are taken, because the collector lives only as long as
 * the walk.
 */
#include "player/WalkSession.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "backup/BackupClassifier.h"
#include "playback/PlaybackEngine.h"
#include "player/PlayerCore.h"

namespace varnel {
namespace {

// Written by the loading thread and read by the walking thread, so mutex_ guards every member
// except options_, which is a reference: the options must outlive the collector.
class WalkCollector final : public LoadObserver {
 public:
  explicit WalkCollector(const WalkOptions& options) : options_(options) {}

  void OnHandOver(const FrameSlot& slot, int fileIndex, uint32_t offset) override {
    std::lock_guard lock(mutex_);
    ++handedOver_;
    // Records past the limit are still counted above, because the display's counts are compared
    // with handedOver_, not with the records kept.
    if (limitReached_) return;
    WalkedRecord record;
    record.fileIndex = fileIndex;
    record.offset = offset;
    record.size = slot.size;
    std::memcpy(record.header, slot.buffer.get(), sizeof record.header);
    if (options_.onRecord) options_.onRecord(record);
    records_.push_back(record);
    // With a limit of 3 the third record is kept and sets the flag, and the fourth is only
    // counted. Both callbacks run with mutex_ held, so a slow one holds up the waiting thread too.
    if (options_.limit > 0 && static_cast<long>(records_.size()) >= options_.limit) limitReached_ = true;
    if (options_.enough && options_.enough()) limitReached_ = true;
    changed_.notify_all();
  }

  void OnPassEnded(PlayMode, PassResult result) override {
    std::lock_guard lock(mutex_);
    results_.push_back(result);
    changed_.notify_all();
  }

  // Waits until more than `after` passes have ended, or the limit; false on time-out.
  bool WaitForPassEnd(size_t after, std::chrono::seconds timeout) {
    const auto done = [&] { return results_.size() > after || limitReached_; };
    std::unique_lock lock(mutex_);
    if (!options_.sleep) return changed_.wait_for(lock, timeout, done);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Unlocked during the caller's sleep, otherwise the loading thread could not deliver the
      // record or pass end waited for.
      lock.unlock();
      options_.sleep(1);
      lock.lock();
    }
    return true;
  }
  size_t PassesEnded() {
    std::lock_guard lock(mutex_);
    return results_.size();
  }
  bool LimitReached() {
    std::lock_guard lock(mutex_);
    return limitReached_;
  }
  uint32_t HandedOver() {
    std::lock_guard lock(mutex_);
    return handedOver_;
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
  uint32_t handedOver_ = 0;
};

}  // namespace

WalkOutcome WalkRecording(const std::string& path, const WalkOptions& options) {
  PlayerCore core({.renderer = [](DisplayFrameRenderer&) { return std::make_unique<CountingFrameRenderer>(); },
                   .decodeWorkers = 0});
  return WalkRecording(core.Engine(), path, options);
}

WalkOutcome WalkRecording(PlaybackEngine& engine, const std::string& path, const WalkOptions& options) {
  WalkOutcome outcome;
  outcome.kind = ClassifyBackupFile(path);
  // Nothing in the engine has been touched yet, so there is nothing to undo.
  if (outcome.kind == 0) return outcome;

  WalkCollector collector(options);
  // An engine that played before counts its pictures on from there.
  const DisplayStatistics& statistics = engine.Statistics();
  // If 40 were shown and 2 dropped, this is 42, and after 5 hand-overs the display has caught up
  // at 47.
  const uint64_t before = uint64_t{statistics.shown.load()} + statistics.dropped.load();
  engine.SetLoadObserver(&collector);
  engine.Settings().pacingOff.store(options.paced ? 0 : 1);
  if (options.haveCameras) engine.Settings().selectedCameras.store(options.cameras);

  outcome.opened = outcome.kind == 2 ? engine.OpenBlockStreamRecording(path, 2)
                                     : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!outcome.opened) {
    engine.StopThreads();
    engine.SetLoadObserver(nullptr);
    return outcome;
  }
  if (!options.haveCameras && outcome.kind == 1) {
    const int count = engine.State().cameraCount;
    // Four cameras give (1 << 4) - 1 = 15, the low four bits. From 32 on the shift would be
    // undefined, so all bits are set directly.
    engine.Settings().selectedCameras.store(count >= 32 ? ~0u : (1u << count) - 1);
  }
  if (options.afterOpening) options.afterOpening(engine);

  // The opening's first picture, then each mode in turn; a mode is set only
  // once the loading thread has paused after the previous pass.
  const auto waitStep = [&] {
    if (options.sleep) options.sleep(1);
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const auto waitForPause = [&] {
    const auto deadline = std::chrono::steady_clock::now() + options.passTimeout;
    while (engine.GetPlayMode() != PlayMode::Pause && std::chrono::steady_clock::now() < deadline) waitStep();
  };
  // The display side may still hold records handed over: they are shown
  // before the walk goes on (or ends).
  const auto waitForDisplay = [&] {
    const auto deadline = std::chrono::steady_clock::now() + options.passTimeout;
    while (uint64_t{statistics.shown.load()} + statistics.dropped.load() - before < collector.HandedOver()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      waitStep();
    }
    return true;
  };
  bool ok = collector.WaitForPassEnd(0, options.passTimeout) && waitForDisplay();
  if (ok && options.onOpened) options.onOpened();
  for (size_t i = 0; ok && i < options.modes.size() && !collector.LimitReached(); ++i) {
    waitForPause();
    // Taken before the mode is set, so that even a pass that ends at once counts as a new one.
    const size_t ended = collector.PassesEnded();
    if (i == 0 && options.fraction >= 0 && options.fraction <= 1) engine.RequestSliderSeek(options.fraction);
    engine.SetPlayMode(options.modes[i]);
    ok = collector.WaitForPassEnd(ended, options.passTimeout);
  }
  if (ok && !collector.LimitReached()) ok = waitForDisplay();
  outcome.timedOut = !ok;
  // The threads stop first: a later callback would reach a collector whose records have been moved
  // out.
  engine.StopThreads();
  engine.SetLoadObserver(nullptr);
  collector.MoveInto(outcome);
  // The opening's pass is not one of the modes asked for.
  if (!outcome.passResults.empty()) outcome.passResults.erase(outcome.passResults.begin());
  return outcome;
}

}  // namespace varnel
