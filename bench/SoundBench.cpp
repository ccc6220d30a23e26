// Playing with sound: the processor time of the loading thread while the
// sound paces it, and how far the pictures drift from the sound played over
// a long recording. The sound goes to the sound server (PULSE_SERVER) or, without
// one, to the silent output, which keeps the same time.
// VARNEL_SOUND_BENCH_SECONDS sets the recording's length (default 600).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchRecordings.h"
#include "display/AudioOutputs.h"
#include "player/PlayerCore.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

using Clock = std::chrono::steady_clock;

// Processor time of this process's thread of that name, in seconds.
double ThreadCpuSeconds(const std::string& name) {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  double seconds = 0;
  while (const dirent* entry = readdir(tasks)) {
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    std::ifstream comm(dir + "/comm");
    std::string thread;
    if (!std::getline(comm, thread) || thread != name) continue;
    std::ifstream statFile(dir + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  closedir(tasks);
  return seconds;
}

// Notes, for each picture shown, the recording time it carries against the
// recording time of the sound played by then.
class PictureTimes final : public FrameRenderer {
 public:
  void ListenTo(const CAudioCodec* sound) { sound_ = sound; }
  bool ShowRecorderPicture(const uint8_t* record, int32_t) override {
    const FrameHeader h = FrameHeader::FromBytes(record);
    const uint64_t played = sound_ ? sound_->PlayedSamples() : 0;
    std::lock_guard lock(mutex_);
    if (!started_) {
      started_ = true;
      firstField_ = h.fieldCounter;
      firstPlayed_ = played;
    }
    const double picture = FrameDurationMs(firstField_, h.fieldCounter, h.ntscMarker);
    const double sound = static_cast<double>(played - firstPlayed_) * 1000.0 / kRecorderRate;
    leads_.push_back({sound, picture - sound});
    return true;
  }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return true; }
  // The pictures' lead over the sound, after the first settle ms of sound:
  // how much its mean moved from the first to the last quarter of the play
  // (drift), and its whole range (jitter: each block lets the pictures of
  // its time through in one burst).
  std::pair<double, double> DriftAndJitter(double settle) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<double, double>> kept;
    for (const auto& sample : leads_)
      if (sample.first >= settle) kept.push_back(sample);
    if (kept.size() < 8) return {0, 0};
    const size_t quarter = kept.size() / 4;
    double first = 0, last = 0, low = 1e300, high = -1e300;
    for (size_t i = 0; i < kept.size(); ++i) {
      if (i < quarter) first += kept[i].second;
      if (i >= kept.size() - quarter) last += kept[i].second;
      low = std::min(low, kept[i].second);
      high = std::max(high, kept[i].second);
    }
    return {(last - first) / static_cast<double>(quarter), high - low};
  }

 private:
  static constexpr double kRecorderRate = 8008;
  const CAudioCodec* sound_ = nullptr;
  std::mutex mutex_;
  bool started_ = false;
  uint32_t firstField_ = 0;
  uint64_t firstPlayed_ = 0;
  std::vector<std::pair<double, double>> leads_;
};

struct Opener final : IndexHooks {
  explicit Opener(AudioOutputs& outputs) : outputs(outputs) {}
  void OpenAudioOutputs(int formatCode) override { outputs.OpenAll(0, static_cast<uint16_t>(formatCode)); }
  AudioOutputs& outputs;
};

void BM_PlayWithSound(benchmark::State& state) {
  const char* env = std::getenv("VARNEL_SOUND_BENCH_SECONDS");
  const double seconds = env ? std::atof(env) : 600;
  BenchFolder folder;
  SampleOptions o;
  o.outPath = folder.Path() + "/sound.ajp";
  o.recorderType = static_cast<int>(state.range(0));
  o.cameras = 4;
  o.grouping = SampleGrouping::Single;
  o.seconds = seconds;
  o.picturesPerSecond = 16;
  o.audio = true;
  WriteBenchSample(o);

  for (auto _ : state) {
    AudioOutputs outputs;
    Opener opener(outputs);
    PlayerCore core{{.hooks = &opener,
                     .renderer = [](DisplayFrameRenderer&) { return std::make_unique<PictureTimes>(); },
                     .decodeWorkers = 0}};
    PlaybackEngine& engine = core.Engine();
    engine.SetAudioOutput(&outputs.First());
    core.RendererAs<PictureTimes>().ListenTo(&outputs.First());
    engine.Settings().selectedCameras.store(1);
    if (!engine.OpenRecorderBackup(o.outPath, PlayMode::Pause)) {
      state.SkipWithError("cannot open the recording");
      return;
    }
    engine.Settings().audioOn.store(1);
    const double cpuBefore = ThreadCpuSeconds("Data Load");
    const auto start = Clock::now();
    engine.SetPlayMode(PlayMode::Play);
    while (engine.GetPlayMode() == PlayMode::Play) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double cpu = ThreadCpuSeconds("Data Load") - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    engine.StopThreads();
    outputs.CloseAll();
    state.counters["loadThreadCpuPercent"] = 100 * cpu / wall;
    const auto [drift, jitter] = core.RendererAs<PictureTimes>().DriftAndJitter(1000);
    state.counters["driftMs"] = drift;
    state.counters["jitterMs"] = jitter;
    state.counters["playedSeconds"] = wall;
  }
}
BENCHMARK(BM_PlayWithSound)->ArgName("recorderType")->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace varnel
