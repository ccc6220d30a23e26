/*
 * Checks which blocks of a block stream the engine hands over, and in what order, when it walks
 * backward or steps. Each test generates a recording, takes the expected offsets from its
 * manifest, runs modes one after another on a HeadlessEngine and compares the log of offsets and
 * pass results. Where the walk stands carries over from one mode to the next, so the order of the
 * runs is part of each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/HeadlessEngine.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::HeadlessEngine;
using test::SampleFixture;

constexpr auto kPassTimeout = std::chrono::seconds(20);

// The first test's 10 seconds at 4 pictures a second make the 40 blocks it asserts.
SampleOptions BlockStream(double seconds, uint32_t seed) {
  SampleOptions options;
  options.blockStream = true;
  options.seconds = seconds;
  options.picturesPerSecond = 4;
  options.seed = seed;
  return options;
}

std::vector<uint32_t> OffsetsOf(const std::vector<SampleBlock>& blocks) {
  std::vector<uint32_t> offsets;
  for (const SampleBlock& b : blocks) offsets.push_back(b.offset);
  return offsets;
}

// The pictures of blocks [from, to) zeroed, their headers left whole: blocks
// that are found and loaded but show nothing.
void ZeroPictures(const SampleFixture& fixture, size_t from, size_t to) {
  // The range is half open, and a block's picture data starts 512 bytes after its offset. Channel
  // counts of 3, 0 and 2 would clear 5 * 512 = 2560 bytes.
  for (size_t i = from; i < to; ++i) {
    const SampleBlock& b = fixture.Manifest().blocks.at(i);
    uint32_t blocks = 0;
    for (uint32_t count : b.channelBlockCount) blocks += count;
    const std::vector<uint8_t> zeros(size_t{blocks} * 512, 0);
    fixture.Patch(0, b.offset + 512, zeros.data(), zeros.size());
  }
}

bool StrictlyFalling(const std::vector<uint32_t>& offsets) {
  // Looks for a neighbouring pair that does not fall; finding none means strictly falling. 900,
  // 500, 500 fails on the equal pair, while an empty or single-entry list passes.
  return std::adjacent_find(offsets.begin(), offsets.end(), std::less_equal<>()) == offsets.end();
}

TEST(BlockStreamPlay, BackwardModesPassEveryBlockOnceAndEndAtTheBeginning) {
  SampleFixture fixture(BlockStream(10, 41), "REC.rvd");
  const std::vector<uint32_t> all = OffsetsOf(fixture.Manifest().blocks);
  ASSERT_EQ(all.size(), 40u);
  // Blocks 12 to 26 stay in the expected lists: a walk has to hand them over and go on past them.
  ZeroPictures(fixture, 12, 27);
  // From the block before the last, the one LastPosition shows, to the first.
  const std::vector<uint32_t> everyBlockBack(all.rbegin() + 1, all.rend());
  // With 40 blocks the loop runs from 38 down to 0, leaving out the last block just as
  // everyBlockBack does. A block counts only if channel 0 has both blocks and JPEG bytes.
  std::vector<uint32_t> channel0Back;
  for (size_t i = all.size() - 1; i-- > 0;)
    if (fixture.Manifest().blocks[i].channelBlockCount[0] != 0 && fixture.Manifest().blocks[i].jpegBytes[0] != 0)
      channel0Back.push_back(all[i]);
  ASSERT_LT(channel0Back.size(), everyBlockBack.size()) << "some blocks lack channel 0";

  struct Case {
    const char* name;
    PlayMode mode;
    int speedIndex;
    bool singleChannel;
    const std::vector<uint32_t>* expected;  // null: a falling part of the blocks
  };
  const Case cases[] = {
      {"ReversePlay", PlayMode::ReversePlay, 2, false, &everyBlockBack},
      {"ReversePlay of channel 0 alone", PlayMode::ReversePlay, 2, true, &channel0Back},
      {"Rewind at 0.15", PlayMode::Rewind, 0, false, &everyBlockBack},
      {"Rewind at 8", PlayMode::Rewind, 4, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessEngine h;
    h.engine.Settings().speedIndex.store(c.speedIndex);
    h.engine.Settings().singleDivision.store(c.singleChannel ? 1 : 0);
    ASSERT_TRUE(h.engine.OpenBlockStreamRecording(fixture.Path(), 2));
    ASSERT_TRUE(h.Opened());
    // Puts the walk at the end of the stream, so that the backward pass has all the earlier blocks
    // before it.
    ASSERT_TRUE(h.Run(PlayMode::LastPosition, kPassTimeout));
    ASSERT_FALSE(h.log.Offsets().empty());
    EXPECT_EQ(h.log.Offsets().back(), all.back()) << "LastPosition shows the last block";
    // Drops the entries of the opening and of LastPosition, so the log then holds the backward
    // pass alone.
    h.log.Clear();

    ASSERT_TRUE(h.Run(c.mode, kPassTimeout)) << "the pass ends by itself";
    EXPECT_EQ(h.log.Results(), std::vector<int>{kPassBeginning});
    const std::vector<uint32_t> handed = h.log.Offsets();
    if (c.expected) {
      EXPECT_EQ(handed, *c.expected);
    } else {
      EXPECT_TRUE(StrictlyFalling(handed));
      // With 39 blocks the limit is 39 / 4 = 9, so at most 8 may be handed over.
      EXPECT_LT(handed.size(), everyBlockBack.size() / 4) << "the jumps pass over blocks";
    }
  }
}

TEST(BlockStreamPlay, StepBackwardShowsThePreviousBlockAndPausesAtTheFirst) {
  SampleFixture fixture(BlockStream(4, 42), "REC.rvd");
  const std::vector<uint32_t> all = OffsetsOf(fixture.Manifest().blocks);
  HeadlessEngine h;
  ASSERT_TRUE(h.engine.OpenBlockStreamRecording(fixture.Path(), 2));
  ASSERT_TRUE(h.Opened());
  for (PlayMode mode : {PlayMode::StepForward, PlayMode::StepForward, PlayMode::StepBackward, PlayMode::StepBackward,
                        PlayMode::StepBackward, PlayMode::LastPosition, PlayMode::StepBackward})
    ASSERT_TRUE(h.Run(mode, kPassTimeout));
  // The opening itself shows the first block, then two steps forward and two back follow. The
  // third step back adds no offset, so the last block comes next, then the one before it.
  const std::vector<uint32_t> expected = {all[0], all[1], all[2], all[1], all[0], all.back(), all[all.size() - 2]};
  EXPECT_EQ(h.log.Offsets(), expected);
  // Eight results for seven modes, because the opening's own pass is logged first; the sixth is
  // the step back from the first block.
  EXPECT_EQ(h.log.Results(), (std::vector<int>{kPassShown, kPassShown, kPassShown, kPassShown, kPassShown,
                                               kPassBeginning, kPassShown, kPassShown}))
      << "a step back from the first block pauses without a picture";
}

}  // namespace
}  // namespace varnel
