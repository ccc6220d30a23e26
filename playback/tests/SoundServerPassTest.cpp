#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "display/AudioOutputs.h"
#include "display/ShownPictureNotes.h"
#include "platform/audio/tests/PrivateSoundServer.h"
#include "playback/PlaybackEngine.h"
#include "playback/RecordingEnginePanel.h"
#include "player/HeadlessPlayer.h"
#include "player/PlayerCore.h"
#include "tests/support/EngineEventLog.h"
#include "tests/support/SampleFixture.h"
#include "tests/support/WaitUntil.h"
#include "writer/AudioTone.h"

namespace varnel {
namespace {

using test::SampleFixture;
using test::WaitUntil;

constexpr int kRate = 8008;
constexpr int kChannel = 2;

struct Opener final : IndexHooks {
  explicit Opener(AudioOutputs& outputs) : outputs(outputs) {}
  void OpenAudioOutputs(int formatCode) override { outputs.OpenAll(0, static_cast<uint16_t>(formatCode)); }
  AudioOutputs& outputs;
};

struct Segment {
  size_t start, end;  // samples of the recording
};

// Stretches where the tone sounds: a sample counts as sounding when one of
// its neighbours within a millisecond is loud, so that the tone's own zero
// crossings do not split it but any gap of 2 ms or more does.
std::vector<Segment> SoundingSegments(const std::vector<int16_t>& x) {
  constexpr int kThreshold = 1500;
  constexpr size_t kReach = kRate / 1000;
  std::vector<Segment> segments;
  size_t lastLoud = 0;
  bool inSegment = false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) < kThreshold) {
      if (inSegment && i - lastLoud > kReach) {
        segments.back().end = lastLoud + 1;
        inSegment = false;
      }
      continue;
    }
    if (!inSegment) segments.push_back({i, i});
    inSegment = true;
    lastLoud = i;
  }
  if (inSegment) segments.back().end = lastLoud + 1;
  return segments;
}

// Frequency from the first to the last rising zero crossing, interpolated.
double ToneFrequency(const std::vector<int16_t>& x, const Segment& s) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = s.start + 1; i < s.end; ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double t = static_cast<double>(i - 1) + static_cast<double>(-x[i - 1]) / (x[i] - x[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings > 1 ? (crossings - 1) * kRate / (last - first) : 0;
}

class SoundServerPass : public ::testing::TestWithParam<int> {};

// The chosen channel's tone reaches the sound server whole: its pitch, its
// half-second bursts without gaps, and the recording's length.
TEST_P(SoundServerPass, TheChosenChannelIsHeardAtTheRecordingsPace) {
  const int recorderType = GetParam();
  PrivateSoundServer server;
  ASSERT_TRUE(server.Running()) << "no sound server for the test: " << server.Error();
  const std::string capture = server.Folder() + "/heard.raw";
  ASSERT_TRUE(server.StartRecording(capture, kRate)) << "the sink's monitor cannot be recorded";

  SampleOptions o;
  o.recorderType = recorderType;
  o.cameras = 4;
  o.seconds = 3;
  o.picturesPerSecond = 8;
  o.audio = true;
  o.seed = 60 + recorderType;
  SampleFixture fixture(o);
  ASSERT_TRUE(fixture.Indexed());
  uint64_t frames = 0;
  for (const SampleRecord& r : fixture.Manifest().records)
    if (r.audioSequence) frames += kSamplesPerBlock;

  AudioOutputs outputs;
  Opener opener(outputs);
  RecordingEnginePanel panel;
  test::EngineEventLog ended;
  {
    PlayerCore core{{.panel = &panel,
                     .hooks = &opener,
                     .renderer = [](DisplayFrameRenderer&) { return std::make_unique<CountingFrameRenderer>(); },
                     .decodeWorkers = 0}};
    PlaybackEngine& engine = core.Engine();
    engine.SetAudioOutput(&outputs.First());
    engine.SetLoadObserver(&ended);
    engine.Settings().selectedCameras.store(1);
    ASSERT_TRUE(engine.OpenRecorderBackup(fixture.Path(), PlayMode::Pause));
    engine.Settings().audioOn.store(1);
    engine.Settings().audioChannel.store(kChannel);
    const auto start = std::chrono::steady_clock::now();
    engine.SetPlayMode(PlayMode::Play);
    ASSERT_TRUE(WaitUntil([&] { return ended.LastResult(PlayMode::Play) >= 0; }));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The pass keeps to the sound: it ends about half a second of queue before the sound does.
    EXPECT_GT(took, static_cast<double>(frames) / kRate - 0.8);
    outputs.First().WaitUntilPlayed();
    engine.StopThreads();
  }
  outputs.CloseAll();
  const size_t heardAtClose = server.RecordedBytes();
  ASSERT_TRUE(WaitUntil([&] { return server.RecordedBytes() > heardAtClose + kRate / 2; }, std::chrono::seconds(10)));
  server.StopRecording();

  std::ifstream in(capture, std::ios::binary | std::ios::ate);
  std::vector<int16_t> heard;
  heard.resize(static_cast<size_t>(in.tellg()) / 2);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(heard.data()), static_cast<std::streamsize>(heard.size() * 2));

  // The writer's tone sounds in the first half of every second.
  std::vector<Segment> expected;
  for (uint64_t s = 0; s < frames; s += kRate) expected.push_back({s, std::min<uint64_t>(s + kRate / 2, frames)});
  const std::vector<Segment> segments = SoundingSegments(heard);
  ASSERT_EQ(segments.size(), expected.size()) << "bursts of sound heard (a gap splits one)";
  constexpr double kTolerance = 0.020 * kRate;
  for (size_t i = 0; i < segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(static_cast<double>(segments[i].end - segments[i].start),
                static_cast<double>(expected[i].end - expected[i].start), kTolerance);
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(segments[i].start - segments[0].start), static_cast<double>(expected[i].start),
                  kTolerance);
    }
    EXPECT_NEAR(ToneFrequency(heard, segments[i]), ChannelToneHz(kChannel), 0.3);
  }
  // From the first sound to the last, as long as the recording's.
  EXPECT_NEAR(static_cast<double>(segments.back().end - segments.front().start),
              static_cast<double>(expected.back().end), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(RecorderTypes, SoundServerPass, ::testing::Values(3, 4),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

std::vector<int16_t> ReadRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<int16_t> heard(static_cast<size_t>(in.tellg()) / 2);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(heard.data()), static_cast<std::streamsize>(heard.size() * 2));
  return heard;
}

// The moment each picture was drawn and the second of the recording it
// shows, from the display's ShownPictureNotes (display thread).
class ShownTimes {
 public:
  struct Shown {
    std::chrono::steady_clock::time_point at;
    int64_t second;
  };
  void Note(const RecTime& t) {
    const auto at = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    shown_.push_back({at, CalendarSeconds(t)});
  }
  std::vector<Shown> Take() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::vector<Shown> shown_;
};

class PicturesWithTheirSound : public ::testing::TestWithParam<int> {};

// Each recorded second's first picture is drawn when that second's tone is
// heard at the sink, not when its samples were queued (the stream's latency
// and the queued blocks ahead of it).
TEST_P(PicturesWithTheirSound, EachSecondIsDrawnWhenItsToneIsHeard) {
  PrivateSoundServer server;
  ASSERT_TRUE(server.Running()) << "no sound server for the test: " << server.Error();
  const std::string capture = server.Folder() + "/heard.raw";
  ASSERT_TRUE(server.StartRecording(capture, kRate)) << "the sink's monitor cannot be recorded";

  SampleOptions o;
  o.recorderType = 3;
  o.cameras = 4;
  // One picture of each camera a second: few enough for a sanitized build
  // to decode on one thread in time, on a loaded machine too.
  o.seconds = 7;
  o.picturesPerSecond = 4;
  o.audio = true;
  o.seed = 71;
  SampleFixture fixture(o);
  ASSERT_TRUE(fixture.Indexed());

  AudioOutputs outputs;
  Opener opener(outputs);
  RecordingEnginePanel panel;
  test::EngineEventLog ended;
  // The sink's clock against ours: sample k of the recording was played at
  // sinkStart + k / rate. Each look at what has arrived bounds sinkStart from
  // above; the lowest bound is the nearest.
  auto sinkStart = std::chrono::steady_clock::time_point::max();
  const auto lookAtTheSink = [&] {
    const auto now = std::chrono::steady_clock::now();
    const auto samples = static_cast<int64_t>(server.RecordedBytes() / 2);
    sinkStart = std::min(sinkStart, now - std::chrono::microseconds(samples * 1'000'000 / kRate));
  };
  std::vector<ShownTimes::Shown> shown;
  ShownTimes times;
  {
    HeadlessPlayer host{{.panel = &panel,
                         .hooks = &opener,
                         .renderer =
                             [&times](DisplayFrameRenderer& d) {
                               return std::make_unique<ShownPictureNotes>(
                                   d, [&times](const RecTime& t) { times.Note(t); });
                             },
                         .decodeWorkers = GetParam()}};
    constexpr ScreenLayout kFourPanes = 2;
    ASSERT_TRUE(host.Create(704, 576, kFourPanes, true));
    const std::vector<uint8_t> cameras = {0, 1, 2, 3};
    host.Display().SetLayout(kFourPanes, cameras);
    PlaybackEngine& engine = host.Engine();
    engine.SetAudioOutput(&outputs.First());
    engine.SetLoadObserver(&ended);
    engine.Settings().selectedCameras.store(0xF);
    ASSERT_TRUE(engine.OpenRecorderBackup(fixture.Path(), PlayMode::Pause));
    engine.Settings().audioOn.store(1);
    engine.Settings().audioChannel.store(kChannel);
    engine.SetPlayMode(PlayMode::Play);
    ASSERT_TRUE(WaitUntil([&] {
      lookAtTheSink();
      return ended.LastResult(PlayMode::Play) >= 0;
    }));
    shown = times.Take();
    engine.StopThreads();
  }
  outputs.CloseAll();
  const size_t heardAtClose = server.RecordedBytes();
  ASSERT_TRUE(WaitUntil([&] { return server.RecordedBytes() > heardAtClose + kRate / 2; }, std::chrono::seconds(10)));
  server.StopRecording();
  const std::vector<Segment> tones = SoundingSegments(ReadRecording(capture));
  ASSERT_GE(tones.size(), 5u);

  // The first picture of each second against the start of that second's
  // tone, from the second second on: the first ones also wait for the
  // decoders to start and for the display's pace to be known.
  ASSERT_FALSE(shown.empty());
  const int64_t firstSecond = shown.front().second;
  std::vector<double> offsetsMs;
  int64_t previous = firstSecond;
  for (const auto& picture : shown) {
    if (picture.second == previous) continue;
    previous = picture.second;
    const auto tone = static_cast<size_t>(picture.second - firstSecond);
    if (tone < 2) continue;
    if (tone >= tones.size()) break;
    const auto heardAt =
        sinkStart + std::chrono::microseconds(static_cast<int64_t>(tones[tone].start) * 1'000'000 / kRate);
    offsetsMs.push_back(std::chrono::duration<double, std::milli>(picture.at - heardAt).count());
  }
  ASSERT_GE(offsetsMs.size(), 4u);
  std::vector<double> sorted = offsetsMs;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  std::string all;
  for (double ms : offsetsMs) all += " " + std::to_string(static_cast<int>(ms));
  std::printf("picture minus sound, ms:%s\n", all.c_str());
  EXPECT_NEAR(median, 0, 40) << "picture minus sound, ms:" << all;
  // A picture decoded on the display thread of a slow (sanitized) build may be
  // late now and then; none is as far off as the queue once put it.
  for (double ms : offsetsMs) EXPECT_NEAR(ms, 0, 200) << "picture minus sound, ms:" << all;
}

INSTANTIATE_TEST_SUITE_P(DecodeWorkers, PicturesWithTheirSound, ::testing::Values(0, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Workers"; });

}  // namespace
}  // namespace varnel
