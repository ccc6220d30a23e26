/*
 * Checks that an index built over a two-part backup leads from a time to the right picture, across
 * a jump forward and a clock that went back. The fixture writes both parts into a scratch folder
 * before the test body and describes them in a BackupSet, from which the index is built. A table
 * of times then goes through Find, and the offsets it returns are compared with OffsetOf, the
 * formula that also placed the records. A last test covers a set with no files.
 */
#include <gtest/gtest.h>

#include "backup/TimeIndex.h"
#include "backup/tests/Fixtures.h"
#include "records/RecTimeText.h"

namespace varnel::test {
namespace {

constexpr uint32_t kFirstAt = 65'536;
constexpr uint32_t kRecordBytes = 4 * 512;
constexpr int kRecords = 200;

uint32_t OffsetOf(int record) { return kFirstAt + static_cast<uint32_t>(record) * kRecordBytes; }

// Two parts of four pictures a second. The first jumps a minute ahead at its
// 100th picture (10:00:00..10:00:24, then 10:01:25..10:01:49); the second's
// clock went back (09:59:00..09:59:49).
class TimeIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePart(0, [](int i) { return 10 * 3600 + i / 4 + (i >= 100 ? 60 : 0); });
    WritePart(1, [](int i) { return 9 * 3600 + 59 * 60 + i / 4; });
    set_.fileCount = 2;
  }

  template <typename SecondsOf>
  void WritePart(int file, SecondsOf secondsOf) {
    BackupFileInfo& info = set_.files[file];
    info.path = folder_.Path(file == 0 ? "x.ajp" : "x.AJ0");
    info.firstRecord = kFirstAt;
    // The last record's own start, 65536 + 199 * 2048 = 473088, not the end of its data; the file
    // is given the end, 475136.
    info.lastRecord = OffsetOf(kRecords - 1);
    FixtureFile out(info.path, OffsetOf(kRecords));
    for (int i = 0; i < kRecords; ++i) {
      const int s = secondsOf(i);
      // Splits seconds since midnight: 36085 gives hour 10, minute 601 % 60 = 1 and second 25.
      Block block = RecordBlock({2007, 3, 5, s / 3600, s / 60 % 60, s % 60});
      FrameHeader h = FrameHeader::FromBytes(block.data());
      // Cameras take turns, so the four pictures of one second come from cameras 0 to 3.
      h.camera = static_cast<uint32_t>(i % 4);
      h.ToBytes(block.data());
      out.Put(OffsetOf(i), block);
      const uint8_t marker[4] = {0xF0, 0xFF, 0xFF, 0xFF};  // a picture follows
      out.Put(OffsetOf(i) + 512, marker, sizeof marker);
    }
    // A failure here returns from WritePart only, but GoogleTest then skips the test body.
    ASSERT_TRUE(out.ok());
  }

  ScratchDir folder_;
  BackupSet set_;
};

TEST_F(TimeIndexTest, FindsTheFirstPictureAtOrAfterATime) {
  const TimeIndex index = TimeIndex::Build(set_, 16);
  EXPECT_EQ(index.PictureCount(), 2u * kRecords);
  // One entry per stride and one at each part's start; the second part is a
  // run of its own.
  EXPECT_EQ(index.Entries().size(), 8u);
  EXPECT_EQ(index.Runs().size(), 2u);

  struct Case {
    const char* what;
    Stamp at;
    TimePlace place;
    int file;
    int record;
    int foundSecond;
  };
  // Record numbers follow from four pictures a second: second 10 starts at record 40, second 49 at
  // 196. A time in the gap, 10:00:40, leads to record 100 at 10:01:25, hence second 25. 09:59:50
  // lies past all of part 1, so the closest later picture is the start of part 0.
  const Case cases[] = {
      {"a part's first picture", {2007, 3, 5, 10, 0, 0}, TimePlace::Inside, 0, 0, 0},
      {"inside a stride", {2007, 3, 5, 10, 0, 10}, TimePlace::Inside, 0, 40, 10},
      {"past the first entry", {2007, 3, 5, 10, 0, 20}, TimePlace::Inside, 0, 80, 20},
      {"in the gap: the picture after it", {2007, 3, 5, 10, 0, 40}, TimePlace::Inside, 0, 100, 25},
      {"a part's last picture", {2007, 3, 5, 10, 1, 49}, TimePlace::Inside, 0, 196, 49},
      {"in the part whose clock went back", {2007, 3, 5, 9, 59, 10}, TimePlace::Inside, 1, 40, 10},
      {"that part's last second", {2007, 3, 5, 9, 59, 49}, TimePlace::Inside, 1, 196, 49},
      {"just past it: the closest later picture", {2007, 3, 5, 9, 59, 50}, TimePlace::Inside, 0, 0, 0},
      {"before the recording", {2007, 3, 5, 9, 0, 0}, TimePlace::Before, 0, 0, 0},
      {"after the recording", {2007, 3, 5, 10, 1, 50}, TimePlace::After, 0, 0, 0},
      {"another year", {2008, 1, 1, 0, 0, 0}, TimePlace::After, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table carries neither the field between month and day nor the one after the second, so
    // both are 0.
    const RecTime t{static_cast<uint16_t>(c.at.year),
                    static_cast<uint16_t>(c.at.month),
                    0,
                    static_cast<uint16_t>(c.at.day),
                    static_cast<uint16_t>(c.at.hour),
                    static_cast<uint16_t>(c.at.minute),
                    static_cast<uint16_t>(c.at.second),
                    0};
    const TimeLookup found = index.Find(t);
    EXPECT_EQ(found.place, c.place);
    // Outside the recording only the place is compared; the file, record and second in those rows
    // are fillers.
    if (c.place != TimePlace::Inside) continue;
    EXPECT_EQ(found.file, c.file);
    EXPECT_EQ(found.offset, OffsetOf(c.record));
    EXPECT_EQ(found.time.second, c.foundSecond);
  }
}

TEST(TimeIndex, AnEmptySetHasNoPlaceForAnyTime) {
  EXPECT_EQ(TimeIndex::Build(BackupSet{}, 16).Find({2007, 3, 0, 5, 9, 0, 0, 0}).place, TimePlace::Empty);
}

}  // namespace
}  // namespace varnel::test
