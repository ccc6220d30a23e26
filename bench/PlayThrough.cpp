/*
 * Plays one recording through an engine of its own and measures the play alone. The loading side
 * is followed by counting ended passes, the display side by polling its counters and slots. The
 * first pass belongs to the opening and the second to the play, and the counters are read between
 * them so that the result holds differences. A file that is not recognised or does not open
 * returns early with opened false.
 */
#include "bench/PlayThrough.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "backup/BackupClassifier.h"
#include "playback/PlaybackEngine.h"
#include "playback/RecordingEnginePanel.h"

namespace varnel {
namespace {

// The count is never reset, so WaitForPasses takes a total since the watcher was attached, and a
// pass that ended before the call still counts.
class PassWatcher final : public LoadObserver {
 public:
  void OnPassEnded(PlayMode, int) override {
    std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
  }
  bool WaitForPasses(int count, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ended_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int ended_ = 0;
};

// Tests the condition before the deadline, so one that already holds succeeds even with no time
// left. The 1 ms sleep limits how finely the end is timed.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

PlayThroughResult PlayThrough(const std::string& path, FrameRenderer& renderer,
                              const std::function<void()>& armRenderer,
                              const std::function<void(PlaybackEngine&)>& configure, std::chrono::seconds timeout) {
  PlayThroughResult result;
  result.kind = ClassifyBackupFile(path);
  if (result.kind == 0) return result;

  RecordingEnginePanel panel;
  IndexHooks hooks;
  MonotonicMillisecondClock clock;
  PlaybackEngine engine(panel, renderer, hooks, clock);
  PassWatcher watcher;
  engine.SetLoadObserver(&watcher);
  engine.Settings().pacingOff.store(1);
  engine.Settings().selectedCameras.store(~0u);
  // Runs after the two settings above, so the caller can override them, and before the opening, so
  // its changes already apply there.
  if (configure) configure(engine);

  result.opened = result.kind == 2 ? engine.OpenBlockStreamRecording(path, 2)
                                   : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!result.opened) return result;

  // The opening's picture is drawn before the timed pass begins.
  const DisplayStatistics& statistics = engine.Statistics();
  // Dropped pictures count too, or an opening whose picture was dropped would wait until the
  // timeout.
  const auto handled = [&] { return statistics.shown.load() + statistics.dropped.load(); };
  if (!watcher.WaitForPasses(1, timeout) ||
      !WaitUntil([&] { return engine.GetPlayMode() == PlayMode::Pause && handled() >= 1; },
                 std::chrono::seconds(10))) {
    result.timedOut = true;
    engine.StopThreads();
    return result;
  }
  // Baselines taken while the engine is paused: with 1 shown here and 501 at the end, the result
  // is 500.
  const uint32_t shownBefore = statistics.shown.load();
  const uint32_t droppedBefore = statistics.dropped.load();
  if (armRenderer) armRenderer();

  const auto start = std::chrono::steady_clock::now();
  engine.SetPlayMode(PlayMode::Play);
  // The pass ends on the loading thread once the last record is handed over;
  // the display side is done when it has taken every slot.
  bool ok = watcher.WaitForPasses(2, timeout);
  // A pass that timed out skips this wait. Both slots must be empty, since either may still hold a
  // picture after loading has ended.
  ok = ok && WaitUntil([&] { return !engine.Pipeline().Slot(0).IsFilled() && !engine.Pipeline().Slot(1).IsFilled(); },
                       std::chrono::seconds(10));
  // The time is taken before the threads stop, so stopping them is not measured; the counters are
  // read afterwards. A play that timed out still reports what it reached.
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine.StopThreads();
  result.timedOut = !ok;
  result.shown = statistics.shown.load() - shownBefore;
  result.dropped = statistics.dropped.load() - droppedBefore;
  return result;
}

}  // namespace varnel
