// varnel-tool walk: the loading thread's walk through a backup, record by
// record, with a display side that takes every slot at once (no pacing, no
// decoding).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/Commands.h"
#include "backup/BackupClassifier.h"
#include "playback/PlaybackEngine.h"
#include "playback/RecordingEnginePanel.h"
#include "records/RecTimeText.h"
#include "records/RecordRules.h"

namespace {

using namespace varnel;

constexpr const char* kWalkHelp =
    "usage: varnel-tool walk PATH [--mode M] [--cameras MASK] [--fraction F] [--limit N]\n"
    "\n"
    "Opens PATH as the file dialog does (which shows the first picture), optionally\n"
    "seeks the slider to F (0..1), sets the play mode and runs the loading thread.\n"
    "Prints one JSON line per record handed to the display, in order, then\n"
    "{\"end\":R} with the pass result that paused the engine, or {\"end\":\"limit\"}.\n"
    "\n"
    "  --mode M       play (default), reverse, fast-forward, rewind, first, last,\n"
    "                 step-forward, step-backward\n"
    "  --cameras MASK selected cameras in hexadecimal (bit n = camera n + 1);\n"
    "                 default all cameras of the recording\n"
    "  --fraction F   slider position to seek to before the mode is set\n"
    "  --limit N      stop after N records\n";

bool ParseMode(const std::string& name, PlayMode& mode) {
  static const struct {
    const char* name;
    PlayMode mode;
  } kModes[] = {{"play", PlayMode::Play},           {"reverse", PlayMode::ReversePlay},
                {"fast-forward", PlayMode::FastForward}, {"rewind", PlayMode::Rewind},
                {"first", PlayMode::FirstPosition}, {"last", PlayMode::LastPosition},
                {"step-forward", PlayMode::StepForward}, {"step-backward", PlayMode::StepBackward}};
  for (const auto& entry : kModes)
    if (name == entry.name) {
      mode = entry.mode;
      return true;
    }
  return false;
}

// Prints the records as the loading thread hands them over and remembers the
// pass that paused the engine.
class WalkPrinter final : public LoadObserver {
 public:
  WalkPrinter(bool blockStream, long limit) : blockStream_(blockStream), limit_(limit) {}

  void OnHandOver(const FrameSlot& slot, int fileIndex, uint32_t offset) override {
    if (limitReached_.load()) return;
    if (blockStream_) {
      const RvdeBlockHeader h = RvdeBlockHeader::FromBytes(slot.buffer.get());
      const std::string time = FormatRecTime(RecTimeOf(h));
      std::printf("{\"offset\":%u,\"size\":%d,\"time\":\"%s\"}\n", offset, slot.size, time.c_str());
    } else {
      const FrameHeader h = FrameHeader::FromBytes(slot.buffer.get());
      const std::string time = FormatRecTime(RecTimeOf(h));
      std::printf("{\"file\":%d,\"offset\":%u,\"camera\":%u,\"blockCount\":%u,\"fieldCounter\":%u,\"time\":\"%s\"}\n",
                  fileIndex, offset, h.camera, h.blockCount, h.fieldCounter, time.c_str());
    }
    std::fflush(stdout);
    if (limit_ > 0 && ++count_ >= limit_) Finish(-1, true);
  }

  void OnPassEnded(PlayMode mode, int result) override {
    std::lock_guard lock(mutex_);
    lastMode_ = mode;
    lastResult_ = result;
    ++passesEnded_;
    changed_.notify_all();
  }

  // Waits for the next pass end after `after` ends have been seen; false on time-out.
  bool WaitForPassEnd(int after, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return passesEnded_ > after || limitReached_.load(); });
  }
  int PassesEnded() {
    std::lock_guard lock(mutex_);
    return passesEnded_;
  }
  int LastResult() {
    std::lock_guard lock(mutex_);
    return lastResult_;
  }
  bool LimitReached() const { return limitReached_.load(); }

 private:
  void Finish(int, bool limit) {
    std::lock_guard lock(mutex_);
    limitReached_.store(limit);
    changed_.notify_all();
  }

  const bool blockStream_;
  const long limit_;
  long count_ = 0;
  std::atomic<bool> limitReached_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  int passesEnded_ = 0;
  int lastResult_ = -1;
  PlayMode lastMode_ = PlayMode::Stop;
};

}  // namespace

int RunWalk(int argc, char** argv) {
  std::string path;
  PlayMode mode = PlayMode::Play;
  long limit = 0;
  double fraction = -1;
  bool haveMask = false;
  ChannelMask mask = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kWalkHelp, stdout);
      return 0;
    } else if (arg == "--mode" && hasValue) {
      if (!ParseMode(argv[++i], mode)) {
        std::fprintf(stderr, "varnel-tool walk: unknown mode '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg == "--cameras" && hasValue) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(argv[++i], &end, 16);
      if (!*argv[i] || *end || value > 0xFFFFFFFFul) {
        std::fprintf(stderr, "varnel-tool walk: bad camera mask '%s'\n", argv[i]);
        return 2;
      }
      mask = static_cast<ChannelMask>(value);
      haveMask = true;
    } else if (arg == "--fraction" && hasValue) {
      char* end = nullptr;
      fraction = std::strtod(argv[++i], &end);
      if (*end || !(fraction >= 0 && fraction <= 1)) {
        std::fprintf(stderr, "varnel-tool walk: the fraction must lie in 0..1\n");
        return 2;
      }
    } else if (arg == "--limit" && hasValue) {
      char* end = nullptr;
      limit = std::strtol(argv[++i], &end, 10);
      if (*end || limit <= 0) {
        std::fprintf(stderr, "varnel-tool walk: the limit must be a positive number\n");
        return 2;
      }
    } else if (path.empty() && arg[0] != '-') {
      path = arg;
    } else {
      std::fprintf(stderr, "varnel-tool walk: unexpected argument '%s' (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (path.empty()) {
    std::fputs(kWalkHelp, stderr);
    return 2;
  }

  const int kind = ClassifyBackupFile(path);
  if (kind == 0) {
    std::fprintf(stderr, "varnel-tool walk: %s is not a backup file\n", path.c_str());
    return 2;
  }
  RecordingEnginePanel panel;
  CountingFrameRenderer renderer;
  IndexHooks hooks;
  MonotonicMillisecondClock clock;
  PlaybackEngine engine(panel, renderer, hooks, clock);
  WalkPrinter printer(kind == 2, limit);
  engine.SetLoadObserver(&printer);
  engine.Settings().pacingOff.store(1);
  if (haveMask) engine.Settings().selectedCameras.store(mask);

  const bool opened = kind == 2 ? engine.OpenBlockStreamRecording(path, 2)
                                : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!opened) {
    std::fprintf(stderr, "varnel-tool walk: %s cannot be indexed\n", path.c_str());
    return 1;
  }
  if (!haveMask && kind == 1) engine.Settings().selectedCameras.store(
      engine.State().cameraCount >= 32 ? 0xFFFFFFFFu : (1u << engine.State().cameraCount) - 1);

  // The opening shows the first picture and pauses; then the walk proper.
  constexpr auto kPassTimeout = std::chrono::seconds(600);
  if (!printer.WaitForPassEnd(0, kPassTimeout)) {
    std::fprintf(stderr, "varnel-tool walk: the first picture was not shown\n");
    return 1;
  }
  for (int i = 0; i < 1000 && engine.GetPlayMode() != PlayMode::Pause && !printer.LimitReached(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (!printer.LimitReached()) {
    const int ended = printer.PassesEnded();
    if (fraction >= 0) engine.RequestSliderSeek(fraction);
    engine.SetPlayMode(mode);
    if (!printer.WaitForPassEnd(ended, kPassTimeout)) {
      std::fprintf(stderr, "varnel-tool walk: the walk did not end\n");
      engine.StopThreads();
      return 1;
    }
  }
  engine.StopThreads();
  if (printer.LimitReached()) std::printf("{\"end\":\"limit\"}\n");
  else std::printf("{\"end\":%d}\n", printer.LastResult());
  return 0;
}
