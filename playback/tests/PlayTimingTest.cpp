/*
 * Checks that playback takes as long as the recording says it should, first through the whole
 * headless engine and then on the block-stream pacer alone. The engine tests write a sample
 * recording, let DrawnIn play one mode, and compare the ticks between two drawn pictures with
 * their recorded distance, scaled by the speed. Recorder backups get that distance from the field
 * counters in the picture headers, block streams from each block's place in the sample's manifest.
 * The last test feeds seconds straight to BlockStreamPacer and expects exact ticks instead of a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "playback/BlockStreamPacer.h"
#include "playback/BlockStreamStepping.h"
#include "records/RecordRules.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::HeadlessEngine;
using test::NotingRenderer;
using test::SampleFixture;

// Limits only the pass being measured; the move to LastPosition keeps the default limit of Run.
constexpr auto kPassTimeout = std::chrono::seconds(60);

// Plays `mode` after the opening (and after LastPosition for the backward
// modes) and returns what was drawn in it, with the clock at each picture.
std::vector<NotingRenderer::Shown> DrawnIn(HeadlessEngine& h, PlayMode mode, bool blockStream,
                                           const std::string& path) {
  const bool opened = blockStream ? h.engine.OpenBlockStreamRecording(path, 2)
                                  : h.engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  // Fatal assertions need a function returning void, so failures here are only recorded and the
  // function goes on. The callers' ASSERT_GE on the number of pictures is what stops a case that
  // drew too little.
  EXPECT_TRUE(opened);
  EXPECT_TRUE(h.Opened());
  if (mode == PlayMode::ReversePlay || mode == PlayMode::Rewind) { EXPECT_TRUE(h.Run(PlayMode::LastPosition)); }
  // Counted after the opening and the move to the end, so that the pictures drawn by those are cut
  // off and do not lengthen the measured time.
  const size_t before = h.Noting().Drawn().size();
  EXPECT_TRUE(h.Run(mode, kPassTimeout));
  EXPECT_TRUE(h.DisplayCaughtUp());
  h.engine.StopThreads();
  // One local copy supplies both iterators below; two calls to Drawn() might give iterators of
  // different vectors.
  const auto drawn = h.Noting().Drawn();
  return {drawn.begin() + static_cast<std::ptrdiff_t>(before), drawn.end()};
}

// Scale of the durations of recorder-backup pictures by speed index.
double RecorderSpeedScale(PlayMode mode, int speedIndex) {
  // Scaling 1000 instead of 1 keeps the fraction through the integer arithmetic: index 4 gives
  // 400, so 0.4. Modes that are not fast ignore the speed index.
  return IsFastMode(mode) ? PicturePacer::ScaleBySpeed(1000, speedIndex) / 1000.0 : 1.0;
}

TEST(PlayTiming, RecorderBackupsPlayAtTheRecordingsOwnSpeed) {
  SampleOptions sixteen;
  sixteen.recorderType = 1;
  sixteen.cameras = 16;
  sixteen.grouping = SampleGrouping::Single;
  sixteen.seconds = 8;
  sixteen.picturesPerSecond = 16;  // each camera once a second
  sixteen.seed = 51;
  SampleFixture pal(sixteen);
  // The rate stays at 16 pictures a second, so each of the four NTSC cameras is recorded four
  // times a second.
  SampleOptions four = sixteen;
  four.cameras = 4;
  four.ntsc = true;
  four.seed = 52;
  SampleFixture ntsc(four);

  struct Case {
    const char* name;
    const SampleFixture* fixture;
    // Bit n selects camera n, counted from 0: 0xF << 1 is cameras 1 to 4 and leaves camera 0 out.
    ChannelMask cameras;
    PlayMode mode;
    int speedIndex;
  };
  const Case cases[] = {
      {"camera 7 alone", &pal, 1u << 7, PlayMode::Play, 2},
      {"cameras 1 to 4", &pal, 0xFu << 1, PlayMode::Play, 2},
      {"all sixteen", &pal, 0xFFFF, PlayMode::Play, 2},
      {"all sixteen backward", &pal, 0xFFFF, PlayMode::ReversePlay, 2},
      {"NTSC, all four", &ntsc, 0xF, PlayMode::Play, 2},
      {"NTSC, camera 2 alone", &ntsc, 1u << 2, PlayMode::Play, 2},
      {"FastForward at a quarter", &pal, 1u << 7, PlayMode::FastForward, 0},
      {"FastForward at ten times", &pal, 0xFFFF, PlayMode::FastForward, 6},
      {"Rewind at 2.5 times", &pal, 0xF, PlayMode::Rewind, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessEngine h;
    h.engine.Settings().selectedCameras.store(c.cameras);
    h.engine.Settings().speedIndex.store(c.speedIndex);
    const auto drawn = DrawnIn(h, c.mode, false, c.fixture->Path());
    ASSERT_GE(drawn.size(), 4u);
    // The camera that begins the first step begins every step of a round of
    // the cameras: its pictures are due at their recorded distance.
    const FrameHeader first = FrameHeader::FromBytes(drawn.front().header);
    // Searches from the end and cannot come up empty, since the first picture itself matches.
    // Taking simply the last picture would be wrong: the other cameras of a round are drawn
    // together with its first one although they were recorded up to nearly a second later.
    const auto last = std::find_if(drawn.rbegin(), drawn.rend(), [&](const NotingRenderer::Shown& s) {
      return FrameHeader::FromBytes(s.header).camera == first.camera;
    });
    const FrameHeader lastHeader = FrameHeader::FromBytes(last->header);
    // Counters fall in the backward modes, and the unsigned difference would wrap, so the smaller
    // is taken from the larger.
    const uint32_t fields = first.fieldCounter > lastHeader.fieldCounter ? first.fieldCounter - lastHeader.fieldCounter
                                                                         : lastHeader.fieldCounter - first.fieldCounter;
    // Uses the nominal 16.67 ms for an NTSC field, while the pacer counts 16.5 ms. That is 1
    // percent less, which the 2 percent tolerance below has to absorb.
    const double recordedMs = fields * (c.fixture->Manifest().ntsc ? 1000.0 / 60 : 20.0);
    ASSERT_GE(recordedMs, 5000) << "most of the recording is played";
    const double expected = recordedMs * RecorderSpeedScale(c.mode, c.speedIndex);
    const double played = last->tick - drawn.front().tick;
    EXPECT_NEAR(played, expected, expected * 0.02);
  }
}

TEST(PlayTiming, BlockStreamsArePacedByTheirRecordingTimes) {
  SampleOptions options;
  options.blockStream = true;
  options.seconds = 30;
  options.picturesPerSecond = 4;
  options.seed = 53;
  SampleFixture fixture(options, "REC.rvd");
  // Blocks are recorded evenly; their headers say only the second.
  const auto& blocks = fixture.Manifest().blocks;

  struct Case {
    const char* name;
    PlayMode mode;
    int speedIndex;
    bool oneChannel;
  };
  // Block streams have a speed table of their own: index 4 means 8 times here but 2.5 times for
  // recorder backups.
  const Case cases[] = {
      {"Play", PlayMode::Play, 2, false},
      {"Play of channel 2 alone", PlayMode::Play, 2, true},
      {"ReversePlay", PlayMode::ReversePlay, 2, false},
      {"FastForward at 0.5", PlayMode::FastForward, 1, false},
      {"FastForward at 8", PlayMode::FastForward, 4, false},
      {"Rewind at 4", PlayMode::Rewind, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessEngine h;
    h.engine.Settings().speedIndex.store(c.speedIndex);
    h.engine.Settings().singleDivision.store(c.oneChannel ? 1 : 0);
    h.engine.Settings().currentCamera.store(2);
    const auto drawn = DrawnIn(h, c.mode, true, fixture.Path());
    const auto handed = h.log.Offsets();
    ASSERT_GE(drawn.size(), 4u);
    // Where each drawn block lies in the recording: its place among the blocks.
    const auto atMs = [&](size_t drawnIndex) {
      // The log also holds blocks handed over before the measured pass, so the two lists are
      // matched from their ends. With 130 offsets and 120 drawn pictures, picture 0 belongs to
      // offset 10. This relies on one logged offset for each picture drawn in the pass, in the
      // same order.
      const uint32_t offset = handed[handed.size() - drawn.size() + drawnIndex];
      const auto it =
          std::find_if(blocks.begin(), blocks.end(), [&](const SampleBlock& b) { return b.offset == offset; });
      // At four blocks a second, the block at index 6 lies at 1500 ms.
      return static_cast<double>(it - blocks.begin()) * 1000 / options.picturesPerSecond;
    };
    const double factor = IsFastMode(c.mode) ? BlockStreamSpeedHundredths(c.speedIndex) / 100.0 : 1.0;
    // The factor is a speed, so it divides, whereas the recorder scale above is a duration and
    // multiplies. The absolute value serves the backward modes.
    const double expected = std::abs(atMs(drawn.size() - 1) - atMs(0)) / factor;
    ASSERT_GT(expected * factor, 25000) << "most of the recording is played";
    const double played = drawn.back().tick - drawn.front().tick;
    // A fast mode's jumps land on blocks whose time is known to the second.
    const bool jumps = IsFastMode(c.mode) && factor > 1;
    // At 8 times, 25 s of recording should take 3125 ms; the tolerance is then 62.5 ms plus 125 ms
    // for the one second of doubt about where a jump landed.
    EXPECT_NEAR(played, expected, expected * 0.02 + (jumps ? 1000 / factor : 0));
  }
}

// The block-stream pacing itself, block by block: recording seconds in, the
// clock after each block out.
TEST(PlayTiming, BlockStreamPacingSpreadsASecondAndPassesOverGaps) {
  // The two lists run in parallel: ticks[i] is the clock after the block of seconds[i]. In
  // FastForward at 8, the step from second 14 to 40 is 26 s, so 3250 ms are added to 500 and give
  // 3750, whereas Play passes over a stop of that size.
  struct Scenario {
    const char* name;
    PlayMode mode;
    int speedIndex;
    std::vector<int64_t> seconds;
    std::vector<uint32_t> ticks;
    // At 0 the pacer has to see a whole second before it can spread the next one. Given 4, it
    // already places the second block of the first second at 250.
    uint32_t average = 0;  // the recording's blocks a second
  };
  // clang-format off
  const Scenario scenarios[] = {
      {"four blocks a second, spread once a whole second is known", PlayMode::Play, 2,
       {10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13}, {0, 0, 1000, 1000, 1000, 1000, 2000, 2250, 2500, 2750, 3000}},
      {"a stop of the recorder is not waited for", PlayMode::Play, 2,
       {10, 11, 11, 12, 12, 40, 40, 41}, {0, 1000, 1000, 2000, 2500, 2500, 3000, 3500}},
      {"backward, the second's blocks come last first", PlayMode::ReversePlay, 2,
       {13, 12, 12, 11, 11, 10}, {0, 1000, 1000, 1500, 2000, 2500}},
      {"FastForward at 8 waits an eighth, through every jump", PlayMode::FastForward, 4,
       {10, 12, 14, 40}, {0, 250, 500, 3750}},
      {"FastForward at 0.5 waits twice as long", PlayMode::FastForward, 1, {10, 11, 12}, {0, 2000, 4000}},
      {"a single step is shown at once", PlayMode::StepForward, 2, {10, 20}, {0, 0}},
      {"the recording's average spreads the seconds until a whole one is seen", PlayMode::ReversePlay, 2,
       {13, 13, 12, 12, 12, 12, 11}, {0, 250, 1000, 1250, 1500, 1750, 2000}, 4},
  };
  // clang-format on
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    ManualMillisecondClock clock;
    BlockStreamPacer pacer(clock);
    std::vector<uint32_t> ticks;
    for (int64_t second : s.seconds) {
      pacer.Wait(second, s.average, s.mode, 0, s.speedIndex, [] { return true; });
      ticks.push_back(clock.TickCount());
    }
    // Comparing whole lists prints both sequences on a failure, which shows the block where the
    // pacing first went astray.
    EXPECT_EQ(ticks, s.ticks);
  }
}

}  // namespace
}  // namespace varnel
