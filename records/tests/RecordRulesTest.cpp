/*
 * Checks the record rules on headers and blocks built in memory, so no recording is needed. The
 * tests follow a reader's path: classify a block, judge its header, step to its neighbours, choose
 * what to show, then work out times and sound. Most expected values sit on a limit or just beside
 * it, so a shifted comparison shows up as a failure.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "records/RecordRules.h"

namespace varnel {
namespace {

// Sets just the record kind and the two fields the classifiers read; the rest stays zero. The
// kind's bytes cannot be mistaken for the "RVDE" magic, which ClassifyFrameKind tests first.
std::array<uint8_t, 512> BlockWith(uint8_t channelCountCode, uint16_t recorderType) {
  std::array<uint8_t, 512> block{};
  const int32_t kind = kRecordKindA;
  std::memcpy(block.data(), &kind, 4);
  block[4] = channelCountCode;
  std::memcpy(block.data() + 6, &recorderType, 2);
  return block;
}

TEST(RecordKinds, RecorderKindAndFrameKindTables) {
  struct Case {
    uint8_t code;
    uint16_t type;
    RecorderKind recorderKind;
    FrameKind frameKind;
    int cameras;
    uint16_t audioType;
  };
  // Columns follow Case: code, type, file kind, record kind, cameras, audio type. File kinds run
  // down the camera counts for one recorder type, as record kinds do, but from different bases.
  const Case cases[] = {
      {0x04, 1, 2, 0, 4, 0},
      {0x08, 1, 3, 1, 8, 0},
      {0x16, 1, 4, 2, 16, 0},
      {0x04, 2, 14, 9, 4, 0},
      {0x08, 2, 15, 10, 8, 0},
      {0x16, 2, 16, 11, 16, 0},
      {0x04, 3, 6, 3, 4, 3},
      {0x08, 3, 7, 4, 8, 3},
      {0x16, 3, 8, 5, 16, 3},
      {0x04, 4, 10, 6, 4, 4},
      {0x08, 4, 11, 7, 8, 4},
      {0x16, 4, 12, 8, 16, 4},
      // 0x10 is read as "16 or other" by the record code but is no first-record code.
      {0x10, 1, 0, 2, 0, 0},
      {0x16, 5, 0, 11, 16, 0},
      // The file code looks at the low byte of the type only; the record code at all 16 bits.
      {0x04, 0x0103, 6, 9, 4, 3},
  };
  for (const auto& c : cases) {
    // The cast to int makes the stream print a number; a uint8_t would come out as a character.
    SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " type " << c.type);
    // The cast drops the high byte, so type 0x0103 arrives as 3 and gives file kind 6, while the
    // record code sees 259 and falls to base 9.
    EXPECT_EQ(ClassifyRecorderKind(c.code, static_cast<uint8_t>(c.type)), c.recorderKind);
    const auto block = BlockWith(c.code, c.type);
    EXPECT_EQ(ClassifyFrameKind(block.data()), c.frameKind);
    EXPECT_EQ(CameraCountFromCode(c.code), c.cameras);
    EXPECT_EQ(AudioRecorderType(c.recorderKind), c.audioType);
    EXPECT_EQ(IsAudioRecorderKind(c.recorderKind), c.audioType != 0);
  }
  // The zero bytes after the magic would classify as 9 + 2 = 11, so a result of 12 shows that the
  // magic is tested first.
  std::array<uint8_t, 512> rvde{'R', 'V', 'D', 'E'};
  EXPECT_EQ(ClassifyFrameKind(rvde.data()), kRvdeFrameKind);
}

TEST(RecordHeader, ValidityLengthsAndPictureOffset) {
  FrameHeader h{};
  h.recordKind = kRecordKindB;
  h.camera = 3;
  h.blockCount = 127;
  EXPECT_TRUE(IsValidHeader(h, 4));
  EXPECT_TRUE(IsLoadable(h));
  h.recordKind = kRecordKindA;
  EXPECT_TRUE(IsValidHeader(h, 4)) << "-6 and -5 alike";
  // Cameras count from zero, so camera 3 needs a count of at least 4.
  EXPECT_FALSE(IsValidHeader(h, 3)) << "camera at the count";
  h.blockCount = 128;
  // Validity and loadability are separate: a 128-block record is too long to show, but its length
  // still leads to the next record.
  EXPECT_TRUE(IsValidHeader(h, 4));
  EXPECT_FALSE(IsLoadable(h));
  h.blockCount = 0;
  EXPECT_FALSE(IsValidHeader(h, 4));
  h.recordKind = 0;
  h.blockCount = 10;
  EXPECT_FALSE(IsValidHeader(h, 4));

  EXPECT_EQ(PictureOffset(h), 528u);
  // The same 32 bits as kLongPayloadVersion, 0xFFF70401, written as a signed number.
  h.payloadVersion = static_cast<uint32_t>(-588799);
  EXPECT_EQ(PictureOffset(h), 540u);

  // The last sample differs from a good marker in its fourth byte only, so all four bytes have to
  // be compared.
  const uint8_t picture[] = {0xF0, 0xFF, 0xFF, 0xFF}, skipped[] = {0xF1, 0xFF, 0xFF, 0xFF},
                missing[] = {0xF0, 0xFF, 0xFF, 0x00};
  EXPECT_TRUE(HasPayloadMarker(picture));
  EXPECT_TRUE(HasPayloadMarker(skipped));
  EXPECT_FALSE(HasPayloadMarker(missing));
}

TEST(RecordWalk, ForwardAndBackwardSteps) {
  FrameHeader h{};
  h.blockCount = 40;
  h.ownBlockLow = 1000;
  h.prevBlockLow = 960;
  // 40 blocks are 20,480 bytes, so the step goes from 65,536 to 86,016. The next check returns by
  // the block numbers, 1000 - 960 = 40, and not by blockCount.
  EXPECT_EQ(NextRecordOffset(65536, h), 65536u + 40 * 512);
  EXPECT_EQ(PreviousRecordOffset(65536 + 40 * 512, h), 65536u);
  EXPECT_FALSE(PreviousRecordOffset(512, h)) << "would step before the file";
  h.prevBlockLow = 1000;
  EXPECT_FALSE(PreviousRecordOffset(1 << 20, h)) << "first record of its recording";
  // 5 - 10 wraps to 4,294,967,291 blocks, about 2 TiB, far more than the 1 MiB offset can step
  // back.
  h.ownBlockLow = 5;  // the unsigned difference wraps far back
  h.prevBlockLow = 10;
  EXPECT_FALSE(PreviousRecordOffset(1 << 20, h));
  // In 32-bit arithmetic the product would wrap and could pass as a small offset; the 64-bit sum
  // exceeds the limit and yields nothing.
  h.blockCount = 0xFFFFFFFF;
  EXPECT_FALSE(NextRecordOffset(512, h)) << "past a 32-bit offset";
}

TEST(RecordWalk, PassedOverAndSelection) {
  const uint8_t picture[4] = {0xF0, 0xFF, 0xFF, 0xFF}, flagged[4] = {0xF1, 0xFF, 0xFF, 0xFF},
                unmarked[4] = {0, 0, 0, 0};
  FrameHeader h{};
  // Four blocks is one short of the audio kinds' minimum of 5, yet within the 2 to 127 that other
  // kinds may have.
  h.blockCount = 4;
  EXPECT_TRUE(IsPassedOverByHeader(3, h)) << "short record of an audio kind";
  EXPECT_FALSE(IsPassedOverByHeader(2, h));
  EXPECT_FALSE(IsPassedOver(2, h, picture));
  h.blockCount = 20;
  h.layoutFlags = 2;
  // The flag rule needs three things at once: a kind from 0 to 8, bit value 2 in layoutFlags and a
  // first payload byte of 0xF1. Each of the next checks takes one away.
  EXPECT_TRUE(IsPassedOver(8, h, flagged));
  EXPECT_FALSE(IsPassedOver(8, h, picture));
  EXPECT_FALSE(IsPassedOver(9, h, flagged)) << "recorder type 2 records are never passed over for the flag";
  h.layoutFlags = 1;
  EXPECT_FALSE(IsPassedOver(0, h, flagged)) << "bit 1 clear";
  // A picture that cannot be located is passed over whatever the grouping and kind.
  for (uint32_t grouping : {0u, 1u, 2u}) {
    h.layoutFlags = grouping;
    EXPECT_TRUE(IsPassedOver(0, h, unmarked)) << grouping;
    EXPECT_TRUE(IsPassedOver(9, h, unmarked)) << grouping;
  }
  h.layoutFlags = 0;
  // One block is below the minimum of 2, 128 is the first length over the maximum, and the last is
  // the field's largest value.
  for (uint32_t count : {1u, 128u, 0xFFFFFFFFu}) {
    h.blockCount = count;
    EXPECT_TRUE(IsPassedOverByHeader(0, h)) << "no frame slot loads " << count << " blocks";
    EXPECT_TRUE(IsPassedOver(0, h, picture)) << count;
  }

  struct Case {
    uint32_t grouping, camera;
    ChannelMask mask;
    bool belongs;
  };
  // Grouping 1 widens camera 5 to cameras 4 and 5; grouping 2 widens camera 6 to 4 through 7.
  // Grouping 3 counts as a single camera, and camera 40 has no bit, so even a full mask does not
  // select it.
  const Case cases[] = {
      {0, 5, 1u << 5, true},  {0, 5, 1u << 4, false}, {3, 5, 1u << 5, true},  {1, 5, 1u << 4, true},
      {1, 5, 1u << 6, false}, {2, 6, 1u << 4, true},  {2, 6, 1u << 8, false}, {0, 40, ~0u, false},
  };
  for (const auto& c : cases) {
    h.layoutFlags = c.grouping;
    h.camera = c.camera;
    EXPECT_EQ(BelongsToSelection(h, c.mask), c.belongs) << c.grouping << " " << c.camera;
  }
}

TEST(RecordTiming, FrameDurationAndTimes) {
  EXPECT_EQ(FrameDurationMs(1000, 1010, 0), 200u);
  // Swapped counters give the same 10 fields of 20 ms, as the order of the arguments does not
  // matter.
  EXPECT_EQ(FrameDurationMs(1010, 1000, 0), 200u);
  EXPECT_EQ(FrameDurationMs(1000, 1003, kNtscMarker), 49u) << "16.5 ms per field, truncated";

  FrameHeader h{};
  h.yearOffset = 11;
  h.month = 3;
  h.day = 5;
  h.hour = 14;
  const RecTime t = RecTimeOf(h);
  EXPECT_EQ(t.year, 2007);
  EXPECT_EQ(t.hour, 14);

  // The third and last initialisers are the two ignored words.
  const RecTime jan31{2007, 1, 0, 31, 23, 59, 59, 0}, feb1{2007, 2, 0, 1, 0, 0, 0, 0};
  const RecTime dec31{2007, 12, 0, 31, 0, 0, 0, 0}, jan1{2008, 1, 0, 1, 0, 0, 0, 0};
  // In the 31-day-month calendar these stamps are 5,443,199 and 5,443,200 seconds past the year's
  // base, still one apart.
  EXPECT_EQ(IsEarlier(jan31, feb1), 1);
  EXPECT_EQ(IsEarlier(dec31, jan1), 1);
  EXPECT_EQ(IsEarlier(feb1, feb1), 0);
  RecTime otherWeekday = feb1;
  otherWeekday.ignored1 = 3;
  EXPECT_EQ(TimeValue(otherWeekday), TimeValue(feb1));
}

TEST(RecordTiming, CalendarSecondsAcrossMonthEndsLeapDaysAndYearEnds) {
  struct Case {
    RecTime before, after;
    int64_t seconds;  // from before to after
  };
  // The first case tells the two measures apart: TimeValue would put 86,401 seconds between 30
  // November and 1 December, because it counts a 31st. The last spans 26 years with 6 leap days:
  // 9,496 days of 86,400 seconds.
  const Case cases[] = {
      {{2012, 11, 0, 30, 23, 59, 59, 0}, {2012, 12, 0, 1, 0, 0, 0, 0}, 1},       // a 30-day month
      {{2007, 1, 0, 31, 23, 59, 59, 0}, {2007, 2, 0, 1, 0, 0, 0, 0}, 1},         // a 31-day month
      {{2013, 2, 0, 28, 23, 59, 59, 0}, {2013, 3, 0, 1, 0, 0, 0, 0}, 1},         // February of a common year
      {{2012, 2, 0, 28, 23, 59, 59, 0}, {2012, 2, 0, 29, 0, 0, 0, 0}, 1},        // into a leap day
      {{2012, 2, 0, 29, 23, 59, 59, 0}, {2012, 3, 0, 1, 0, 0, 0, 0}, 1},         // out of it
      {{2000, 2, 0, 28, 12, 0, 0, 0}, {2000, 3, 0, 1, 12, 0, 0, 0}, 172'800},    // 2000 has its leap day
      {{2100, 2, 0, 28, 12, 0, 0, 0}, {2100, 3, 0, 1, 12, 0, 0, 0}, 86'400},     // 2100 has none
      {{2012, 12, 0, 31, 23, 59, 59, 0}, {2013, 1, 0, 1, 0, 0, 0, 0}, 1},        // a year end
      {{2012, 1, 0, 1, 0, 0, 0, 0}, {2013, 1, 0, 1, 0, 0, 0, 0}, 366 * 86'400},  // a leap year
      {{1970, 1, 0, 1, 0, 0, 0, 0}, {1996, 1, 0, 1, 0, 0, 0, 0}, 820'454'400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before.year << "-" << c.before.month << "-" << c.before.day);
    EXPECT_EQ(CalendarSeconds(c.after) - CalendarSeconds(c.before), c.seconds);
    // Back from seconds to the same fields, and on by the difference.
    const RecTime back = RecTimeOfCalendarSeconds(CalendarSeconds(c.after));
    // For fields within their ranges equal time values mean equal fields, so one comparison covers
    // all six.
    EXPECT_EQ(TimeValue(back), TimeValue(c.after));
    EXPECT_EQ(TimeValue(AddSeconds(c.before, c.seconds)), TimeValue(c.after));
    // The recorders' own order agrees.
    EXPECT_EQ(IsEarlier(c.before, c.after), 1);
  }
  // A damaged stamp's month or day beyond its range counts on into the next.
  EXPECT_EQ(CalendarSeconds({2012, 13, 0, 1, 0, 0, 0, 0}), CalendarSeconds({2013, 1, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(CalendarSeconds({2012, 11, 0, 31, 0, 0, 0, 0}), CalendarSeconds({2012, 12, 0, 1, 0, 0, 0, 0}));
  // Month 0 makes the month index -1, which must round down to the year before; plain division
  // would round it to zero.
  EXPECT_EQ(CalendarSeconds({2012, 0, 0, 1, 0, 0, 0, 0}), CalendarSeconds({2011, 12, 0, 1, 0, 0, 0, 0}));
}

TEST(RecordPayload, WordReversalAndAudioSamples) {
  std::vector<uint8_t> words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ReverseWords(words.data(), words.size());
  EXPECT_EQ(words, (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}));
  // Six bytes hold one whole word and a half; nothing is reversed, not even the whole word.
  std::vector<uint8_t> odd = {1, 2, 3, 4, 5, 6};
  ReverseWords(odd.data(), odd.size());
  EXPECT_EQ(odd, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  std::array<uint8_t, 1024> block{};
  // Fills channel 2 of the four interleaved channels with 0x10 to 0x19; samples 5 and 6 then
  // become the end mark, leaving 0x10 to 0x14.
  for (int i = 0; i < 10; ++i) block[4 * i + 2] = static_cast<uint8_t>(0x10 + i);
  block[4 * 5 + 2] = 0x80;
  block[4 * 6 + 2] = 0x80;
  // Large enough for the 255 samples at which extraction is capped.
  uint8_t out[256];
  EXPECT_EQ(ExtractAudioSamples(3, block.data(), 10, 2, out), 5u) << "µ-law ends at two silences";
  EXPECT_EQ(out[4], 0x14);

  block[4 * 0 + 1] = 0xFF;
  // Type 4 has no end mark, so all 10 samples come out, zeros included.
  EXPECT_EQ(ExtractAudioSamples(4, block.data(), 10, 1, out), 10u);
  EXPECT_EQ(out[0], 0x7F) << "signed -1 becomes unsigned 127";
  EXPECT_EQ(out[1], 0x80);
  EXPECT_EQ(ExtractAudioSamples(1, block.data(), 10, 1, out), 0u);
}

}  // namespace
}  // namespace varnel
