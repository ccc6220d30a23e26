/*
 * Measures one full playback of a recording by watching the engine from outside. The file is
 * classified and opened, the opening's own pass and picture are waited for, and only then are the
 * counters' starting values taken and Play begun. The loading side reports through PassWatcher and
 * the display side through the engine's statistics; the run is over when both agree.
 */
#include "player/PlayThrough.h"

#include <atomic>

#include "backup/BackupClassifier.h"
#include "platform/ui/MessageQueue.h"
#include "player/PlayerCore.h"

namespace varnel {
namespace {

class PassWatcher final : public LoadObserver {
 public:
  void OnHandOver(const FrameSlot&, int, uint32_t) override {
    if (counting.load(std::memory_order_relaxed)) handedOver.fetch_add(1);
  }
  void OnPassEnded(PlayMode, PassResult) override { ended.fetch_add(1); }
  std::atomic<bool> counting{false};
  std::atomic<uint32_t> handedOver{0};
  std::atomic<int> ended{0};
};

// Waits of the user-interface thread keep handling sent messages, as the
// engine's own do.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // zero timeout.
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    SleepHandlingSentMessages(1);
  }
  return true;
}

}  // namespace

PlayThroughResult PlayThrough(const std::string& path, PlayerCore& core, const std::function<void()>& armRenderer,
                              const PlayThroughOptions& options) {
  PlayThroughResult result;
  result.kind = ClassifyBackupFile(path);
  if (result.kind == 0) return result;

  PlaybackEngine& engine = core.Engine();
  PassWatcher watcher;
  engine.SetLoadObserver(&watcher);
  engine.Settings().pacingOff.store(1);
  engine.Settings().selectedCameras.store(~0u);

  result.opened = result.kind == 2 ? engine.OpenBlockStreamRecording(path, 2)
                                   : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!result.opened) return result;

  // The opening's picture is drawn before the timed pass begins.
  const DisplayStatistics& statistics = engine.Statistics();
  // A dropped picture counts as handled; waiting for shown ones alone would not end once a picture
  // is dropped.
  const auto handled = [&] { return statistics.shown.load() + statistics.dropped.load(); };
  if (!WaitUntil([&] { return watcher.ended.load() >= 1 && engine.GetPlayMode() == PlayMode::Pause && handled() >= 1; },
                 options.timeout)) {
    result.timedOut = true;
    engine.StopThreads();
    engine.SetLoadObserver(nullptr);
    return result;
  }
  const uint32_t before = handled();
  const uint32_t shownBefore = statistics.shown.load();
  if (armRenderer) armRenderer();
  // Set after the opening's pass, whose records must not count, and before Play, so that its first
  // record does.
  watcher.counting.store(true);

  const auto start = std::chrono::steady_clock::now();
  engine.SetPlayMode(PlayMode::Play);
  // The pass ends on the loading thread once the last record is handed over;
  // the display side is done when it has handled every one of them.
  const bool ok = WaitUntil(
      [&] { return watcher.ended.load() >= 2 && handled() - before >= watcher.handedOver.load(); }, options.timeout);
  // Taken before StopThreads, so that the time the threads need to stop is not measured.
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine.StopThreads();
  engine.SetLoadObserver(nullptr);
  result.timedOut = !ok;
  result.handedOver = watcher.handedOver.load();
  result.shown = statistics.shown.load() - shownBefore;
  // If shown goes from 1 to 481 and dropped from 0 to 20, before is 1 and this gives 501 - 1 - 480
  // = 20.
  result.dropped = handled() - before - result.shown;
  return result;
}

}  // namespace varnel
