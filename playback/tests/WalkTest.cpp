/*
 * Plays generated recordings through the playback engine and checks which records are handed over,
 * in what order, and with what result each pass ends. A fixture writes the recording and keeps a
 * manifest of what it wrote; expected places come from that manifest, in part filtered by the
 * index, and a walk's outcome is reduced to the same pairs of file number and offset for
 * comparison. Opening a recording already shows its first picture, so a walk's list starts with
 * that record and the pictures of the requested modes follow it. Tests that damage a file take
 * their expectations from the intact recording first and patch it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "player/WalkSession.h"
#include "records/RecordRules.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/SampleFixture.h"

namespace varnel {
namespace {

using test::HeadlessEngine;
using test::SampleFixture;

using Place = std::pair<int, uint32_t>;  // file of the set, offset

// Callers adjust the returned options before they build the fixture, since the recording is
// written from them.
SampleOptions FourCameras(uint32_t seed, int parts = 2) {
  SampleOptions options;
  options.recorderType = 1;
  options.cameras = 4;
  options.seconds = 8;
  options.parts = parts;
  options.seed = seed;
  return options;
}

// The records a forward walk shows, from the manifest and the index: pictures
// of the selected cameras, not passed over, up to each file's last record.
std::vector<Place> ExpectedForward(const SampleFixture& fixture, ChannelMask mask = ~0u) {
  std::vector<Place> places;
  const EngineState& index = fixture.Index();
  for (const SampleRecord& r : fixture.Manifest().records) {
    const BackupFileInfo& file = index.set.files[r.fileIndex];
    // The bounds are those of the record's own file, because offsets start again in each part.
    // Both ends are inclusive: a picture exactly at firstRecord or lastRecord is expected.
    if (r.type != SampleRecordType::Picture || r.offset > file.lastRecord || r.offset < file.firstRecord) continue;
    if ((r.layoutFlags & 2) && r.payloadMarker == 0xF1) continue;
    // Only the camera and the layout flags are filled in for the selection test; the other header
    // fields stay zero. The default mask has all its bits set.
    FrameHeader h{};
    h.camera = r.camera;
    h.layoutFlags = r.layoutFlags;
    if (!BelongsToSelection(h, mask)) continue;
    places.emplace_back(r.fileIndex, r.offset);
  }
  return places;
}

// Keeps the order of the walk and any repeats, so that comparing two lists also catches a record
// shown twice or out of turn.
std::vector<Place> PlacesOf(const WalkOutcome& outcome) {
  std::vector<Place> places;
  for (const auto& r : outcome.records) places.emplace_back(r.fileIndex, r.offset);
  return places;
}

// A negative fraction leaves the slider alone, so the first mode starts from the opening's
// picture; 0 to 1 places the slider before the modes run. The timeout makes a pass that never ends
// show up as timedOut, which callers check before they compare records.
WalkOutcome Walk(const SampleFixture& fixture, std::vector<PlayMode> modes, double fraction = -1) {
  WalkOptions options;
  options.modes = std::move(modes);
  options.fraction = fraction;
  options.passTimeout = std::chrono::seconds(60);
  return WalkRecording(fixture.Path(), options);
}

TEST(Walk, PlayCrossesThePartsOfASetAndPausesAtTheEnd) {
  SampleFixture fixture(FourCameras(11, 3));
  ASSERT_TRUE(fixture.Indexed());
  ASSERT_EQ(fixture.Index().set.fileCount, 3);
  const auto expected = ExpectedForward(fixture);
  ASSERT_GT(expected.size(), 20u);

  for (PlayMode mode : {PlayMode::Play, PlayMode::FastForward}) {
    const WalkOutcome outcome = Walk(fixture, {mode});
    ASSERT_FALSE(outcome.timedOut);
    std::vector<Place> shown = PlacesOf(outcome);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), expected.front()) << "the opening shows the first picture";
    // Play goes on from the picture the opening has shown and does not show it again, so that
    // picture is removed here and the expected list starts at its second entry.
    shown.erase(shown.begin());
    EXPECT_EQ(shown, std::vector<Place>(expected.begin() + 1, expected.end()));
    // One mode gives one result, as the opening's own pass is not in this list. A walk that runs
    // out of records ends with 4, while a one-shot mode that finds its picture ends with 0.
    EXPECT_EQ(outcome.passResults, std::vector<int>{4});
  }
}

// Recordings whose last records the index once missed: Play shows every
// picture written, and each file's index ends at its last record, whatever
// its time and however the file ends.
TEST(Walk, PlayReachesEveryPictureWrittenAndTheIndexEndsAtTheLast) {
  // A clockJumpAt of -1 goes with a jump of 0 seconds and stands for a clock that runs on evenly.
  // With tail false the file is written without its padding.
  struct Case {
    const char* what;
    int parts;
    double seconds;
    bool tail;
    double clockJumpAt;
    int clockJumpSeconds;
  };
  const Case cases[] = {
      {"the clock set back an hour half way", 1, 8, true, 4, -3600},
      {"a file without its padding", 1, 24, false, -1, 0},
      {"a file under two 640 KB units", 1, 4, false, -1, 0},
      {"a set of parts without their padding", 3, 30, false, -1, 0},
      {"a clip within one second", 1, 0.75, true, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleOptions options = FourCameras(21, c.parts);
    options.grouping = SampleGrouping::Quad;
    options.seconds = c.seconds;
    options.tail = c.tail;
    options.clockJumpAt = c.clockJumpAt;
    options.clockJumpSeconds = c.clockJumpSeconds;
    SampleFixture fixture(options);
    ASSERT_TRUE(fixture.Indexed());
    const SampleManifest& manifest = fixture.Manifest();
    ASSERT_EQ(fixture.Index().set.fileCount, c.parts);
    for (int f = 0; f < c.parts; ++f) {
      const BackupFileInfo& file = fixture.Index().set.files[f];
      EXPECT_EQ(file.lastRecord, manifest.files[f].lastRecord) << f;
      EXPECT_EQ(TimeValue(file.endTime), TimeValue(manifest.files[f].endTime)) << f;
    }
    // Taken from the manifest alone, not through ExpectedForward: that helper cuts the list at the
    // index's last record, so an index that ended too early would shorten both sides alike and go
    // unnoticed.
    std::vector<Place> written;
    for (const SampleRecord& r : manifest.records)
      if (r.type == SampleRecordType::Picture) written.emplace_back(r.fileIndex, r.offset);

    const WalkOutcome outcome = Walk(fixture, {PlayMode::Play});
    ASSERT_FALSE(outcome.timedOut);
    std::vector<Place> shown = PlacesOf(outcome);
    ASSERT_FALSE(shown.empty());
    shown.erase(shown.begin());  // the opening's first picture
    EXPECT_EQ(shown, std::vector<Place>(written.begin() + 1, written.end()));
  }
}

// Where the thumb shows a record: its distance into the set's data.
uint64_t ThumbOf(const EngineState& index, const Place& place) {
  uint64_t before = 0;
  for (int i = 0; i < place.first; ++i) before += index.set.files[i].dataLength;
  // The sum is taken before the subtraction, so the unsigned value cannot drop below zero for a
  // record at or after firstRecord. For example, with 10240 data bytes in part 0 and data starting
  // at 2048 in part 1, a record at offset 3072 of part 1 lies at 10240 + 3072 - 2048 = 11264.
  return before + place.second - index.set.files[place.first].firstRecord;
}

// The slider fraction a press on the thumb's place gives, half a block in.
double FractionOf(const EngineState& index, const Place& place) {
  uint64_t total = 0;
  for (int i = 0; i < index.set.fileCount; ++i) total += index.set.files[i].dataLength;
  // The extra 256 bytes keep rounding from landing in the block before. With a thumb place of 1024
  // in 4096 bytes the fraction is 1280 / 4096 = 0.3125, which leads back to byte 1280, well inside
  // the block from 1024 to 1535.
  return static_cast<double>(ThumbOf(index, place) + 256) / static_cast<double>(total);
}

TEST(Walk, BackwardWalksGoOnIntoThePartBeforeAndTheThumbShowsThePlaceInTheSet) {
  SampleFixture fixture(FourCameras(12, 3));
  ASSERT_TRUE(fixture.Indexed());
  const auto expected = ExpectedForward(fixture);
  ASSERT_GT(expected.size(), 20u);
  // Records of each part lie further into its file than its data is long.
  ASSERT_GT(fixture.Index().set.files[0].lastRecord, fixture.Index().set.files[0].dataLength);

  HeadlessEngine h;
  std::vector<Place> thumbWrong;
  WalkOptions options;
  options.modes = {PlayMode::Play, PlayMode::LastPosition, PlayMode::ReversePlay};
  options.passTimeout = std::chrono::seconds(60);
  // Compares the thumb as each record is reported, since only its latest position is kept. Wrong
  // places are collected rather than asserted one by one, so a failure prints them together.
  options.onRecord = [&](const WalkedRecord& r) {
    const Place place{r.fileIndex, r.offset};
    if (h.panel.thumbPosition.load() != ThumbOf(fixture.Index(), place)) thumbWrong.push_back(place);
  };
  const WalkOutcome outcome = WalkRecording(h.engine, fixture.Path(), options);
  ASSERT_FALSE(outcome.timedOut);

  std::vector<Place> want(expected.begin() + 1, expected.end());  // after the opening's first picture
  want.push_back(expected.back());                                // LastPosition
  // The reverse pass starts one before the last picture, which LastPosition has just shown. With
  // three pictures 0, 1, 2 the whole list after the opening is 1, 2 from Play, 2 from
  // LastPosition, then 1, 0 from ReversePlay.
  want.insert(want.end(), expected.rbegin() + 1, expected.rend());
  std::vector<Place> shown = PlacesOf(outcome);
  shown.erase(shown.begin());
  EXPECT_EQ(shown, want);
  EXPECT_EQ(outcome.passResults, (std::vector<int>{4, 0, 4}));
  EXPECT_EQ(thumbWrong, std::vector<Place>{});
  EXPECT_EQ(h.panel.thumbPosition.load(), 0u) << "the thumb at the left end, at the first picture";
}

// Shows every picture at a cost on the manual clock, so that the fast modes
// fall behind and jump; takes the pictures the decode workers decoded.
class LateRenderer final : public FrameRenderer {
 public:
  // Holds a reference to a clock it does not own; the clock must outlive the renderer.
  explicit LateRenderer(ManualMillisecondClock& clock) : clock_(clock) {}
  bool ShowRecorderPicture(const uint8_t*, int32_t) override { return Spend(); }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return Spend(); }
  bool CanShowDecoded() const override { return true; }
  bool ShowDecodedRecorderPicture(const uint8_t*, int32_t, const BITMAPINFO&, const uint8_t*, size_t,
                                  const DecodedPictureWork*) override {
    ++decoded;
    return Spend();
  }
  // Counts only pictures that arrive already decoded, so a value above zero shows the workers took
  // part. Atomic because the display thread draws while the test's thread reads the count.
  std::atomic<int> decoded{0};

 private:
  // Each picture moves the clock on by 400 ms without any real waiting: three pictures put
  // playback 1200 ms further on. That makes the lateness independent of how fast the test machine
  // is.
  bool Spend() {
    clock_.Advance(400);
    return true;
  }
  ManualMillisecondClock& clock_;
};

TEST(Walk, FastForwardAndRewindAtTheTopSpeedJumpOverPartEndsToTheEndsOfTheRecording) {
  SampleOptions options = FourCameras(17, 3);
  options.seconds = 12;
  options.picturesPerSecond = 8;
  SampleFixture fixture(options);
  ASSERT_TRUE(fixture.Indexed());
  const auto expected = ExpectedForward(fixture);
  ASSERT_GT(expected.size(), 40u);

  struct Case {
    const char* name;
    int workers;
    std::vector<PlayMode> modes;
    Place last;  // the last picture handed over
    std::vector<int> results;
  };
  const Case cases[] = {
      {"FastForward, one decode worker", 1, {PlayMode::FastForward}, expected.back(), {4}},
      {"FastForward, four decode workers", 4, {PlayMode::FastForward}, expected.back(), {4}},
      {"Rewind, one decode worker", 1, {PlayMode::LastPosition, PlayMode::Rewind}, expected.front(), {0, 4}},
      {"Rewind, four decode workers", 4, {PlayMode::LastPosition, PlayMode::Rewind}, expected.front(), {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clock = std::make_unique<ManualMillisecondClock>();
    // The reference is taken before the pointer is moved into the core. The move hands over
    // ownership without relocating the clock, so the renderer can go on using it while the core
    // lives.
    ManualMillisecondClock& manual = *clock;
    PlayerCore core({.clock = std::move(clock),
                     .renderer = [&](DisplayFrameRenderer&) { return std::make_unique<LateRenderer>(manual); },
                     .decodeWorkers = c.workers});
    WalkOptions walk;
    walk.modes = c.modes;
    walk.paced = true;
    walk.passTimeout = std::chrono::seconds(60);
    // The speed is set once the recording is open and before the first mode runs, so the whole
    // fast pass runs at it.
    walk.afterOpening = [](PlaybackEngine& engine) { engine.Settings().speedIndex.store(6); };
    const WalkOutcome outcome = WalkRecording(core.Engine(), fixture.Path(), walk);
    ASSERT_FALSE(outcome.timedOut);
    ASSERT_FALSE(outcome.records.empty());
    // Only the final picture is fixed here: which ones are left out on the way depends on the
    // jumps. Ending on the recording's outermost picture shows that no jump overshot the end and
    // lost it.
    EXPECT_EQ(PlacesOf(outcome).back(), c.last);
    EXPECT_EQ(outcome.passResults, c.results);
    EXPECT_GT(core.Engine().Statistics().skipJumps.load(), 2u) << "the pass jumped";
    EXPECT_GT(core.RendererAs<LateRenderer>().decoded.load(), 0) << "the workers decoded";
    // A jump may cross from one part into the next but must not leap over a whole part, so each of
    // the three has to show at least one record.
    std::vector<bool> partsSeen(3, false);
    for (const WalkedRecord& r : outcome.records) partsSeen[static_cast<size_t>(r.fileIndex)] = true;
    EXPECT_EQ(partsSeen, std::vector<bool>(3, true));
  }
}

TEST(Walk, OneShotModesAndSliderSeeks) {
  SampleFixture fixture(FourCameras(13));
  ASSERT_TRUE(fixture.Indexed());
  const EngineState& index = fixture.Index();
  const auto expected = ExpectedForward(fixture);
  const auto second = std::find_if(expected.begin(), expected.end(), [](const Place& p) { return p.first == 1; });
  // Both checks guard the next statement: it reads the picture at this position and the one before
  // it, so the position must be neither the start nor the end of the list.
  ASSERT_NE(second, expected.begin());
  ASSERT_NE(second, expected.end());
  const Place firstOfSecond = *second, lastOfFirst = *(second - 1);
  // A slider seek that ignores where the data starts lands before it.
  ASSERT_GT(lastOfFirst.second, index.set.files[0].dataLength);
  // With a fraction of 0 or more, the first StepForward shows the picture at the slider's place
  // itself, not the one after it: a seek to 0 gives expected[0], whereas a step without a seek
  // gives expected[1]. An empty list with result 4 means the mode found nothing to show.
  struct Case {
    const char* name;
    std::vector<PlayMode> modes;
    double fraction;
    std::vector<Place> shownAfterOpening;
    std::vector<int> results;
  };
  // clang-format off
  const Case cases[] = {
      {"two steps forward", {PlayMode::StepForward, PlayMode::StepForward}, -1, {expected[1], expected[2]}, {0, 0}},
      {"a step back at the first record", {PlayMode::StepBackward}, -1, {}, {4}},
      {"first position", {PlayMode::FirstPosition}, -1, {expected[0]}, {0}},
      {"a slider seek to 0 while paused", {PlayMode::StepForward}, 0.0, {expected[0]}, {0}},
      {"a step forward after the last position finds nothing", {PlayMode::LastPosition, PlayMode::StepForward}, -1,
       {{1, fixture.Index().set.files[1].lastRecord}}, {0, 4}},
      {"a slider seek to the last picture of a part", {PlayMode::StepForward}, FractionOf(index, lastOfFirst),
       {lastOfFirst}, {0}},
      {"a step back from a part's first picture goes to the last of the part before",
       {PlayMode::StepForward, PlayMode::StepBackward}, FractionOf(index, firstOfSecond), {firstOfSecond, lastOfFirst},
       {0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WalkOutcome outcome = Walk(fixture, c.modes, c.fraction);
    ASSERT_FALSE(outcome.timedOut);
    std::vector<Place> shown = PlacesOf(outcome);
    ASSERT_FALSE(shown.empty());
    shown.erase(shown.begin());
    EXPECT_EQ(shown, c.shownAfterOpening);
    EXPECT_EQ(outcome.passResults, c.results);
  }
}

// More pictures without a payload marker at the end than LastPosition's 20
// failed loads: each is passed over before it is loaded, so none counts.
TEST(Walk, LastPositionPassesOverPicturesThatCannotBeLocated) {
  SampleOptions options = FourCameras(14, 1);
  options.seconds = 12;
  options.grouping = SampleGrouping::Single;
  SampleFixture fixture(options);
  ASSERT_TRUE(fixture.Indexed());
  // The payload markers of the last 25 pictures before the index's last record go.
  const uint32_t last = fixture.Index().set.files[0].lastRecord;
  int damaged = 0;
  uint32_t lastWhole = 0;
  const auto& records = fixture.Manifest().records;
  // Goes backward from the end of the manifest. The limit is tested before patching, so the first
  // 25 pictures met lose their marker and the 26th is left intact as the one LastPosition has to
  // find.
  for (auto r = records.rbegin(); r != records.rend(); ++r) {
    if (r->type != SampleRecordType::Picture || r->offset > last) continue;
    if (damaged == 25) {
      lastWhole = r->offset;
      break;
    }
    // The marker lies in the block after the record's 512-byte header. The header itself stays
    // intact, so the record is still recognised and only its picture cannot be located.
    fixture.PatchValue<uint32_t>(0, r->offset + 512, 0);
    ++damaged;
  }
  ASSERT_EQ(damaged, 25);
  // Still zero if the manifest ran out before an undamaged picture was met; the comparison below
  // would then mean nothing.
  ASSERT_NE(lastWhole, 0u);
  const WalkOutcome outcome = Walk(fixture, {PlayMode::LastPosition});
  ASSERT_FALSE(outcome.timedOut);
  ASSERT_EQ(outcome.records.size(), 2u) << "the opening's picture and the last one that can be shown";
  EXPECT_EQ(outcome.records[1].offset, lastWhole);
  EXPECT_EQ(outcome.passResults, std::vector<int>{0});
}

TEST(Walk, ARecordOfADamagedLengthIsPassedOverAndNotCounted) {
  SampleOptions options = FourCameras(16, 1);
  options.grouping = SampleGrouping::Single;
  SampleFixture fixture(options);
  ASSERT_TRUE(fixture.Indexed());
  const auto expected = ExpectedForward(fixture);
  ASSERT_GT(expected.size(), 10u);
  const Place damaged = expected[expected.size() / 2];
  uint32_t longest = 0;
  for (const SampleRecord& r : fixture.Manifest().records) longest = std::max(longest, r.blockCount);
  // The intact records must all be below the loading limit, otherwise one of them would be passed
  // over too and the expected list would be wrong.
  ASSERT_LT(longest, kLoadableBlockLimit);

  struct Case {
    const char* name;
    uint32_t blockCount;
    // A length inside the file is a record too long to load: passed over with
    // the blocks it claims, as the survey counts it. One that leaves the file
    // is no record: the walk goes on at the next block.
    bool inside;
  };
  // The second count checks the width of the arithmetic: 0xFFFFFFF0 blocks of 512 bytes wrap in 32
  // bits to 0xFFFFE000, which would put the record's end 8192 bytes before its start instead of
  // far past the file.
  const Case cases[] = {
      {"past the end of the file", 1u << 20, false},
      {"past 4 GiB", 0xFFFFFFF0u, false},
      {"inside the file, too long to load", 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SampleRecord* record = nullptr;
    for (const SampleRecord& r : fixture.Manifest().records)
      if (r.offset == damaged.second) record = &r;
    ASSERT_NE(record, nullptr);
    fixture.PatchValue<uint32_t>(0, damaged.second + 0x40, c.blockCount);
    HeadlessEngine h;
    ASSERT_TRUE(h.engine.OpenRecorderBackup(fixture.Path(), PlayMode::FirstPosition));
    ASSERT_TRUE(h.Opened());
    ASSERT_TRUE(h.Run(PlayMode::Play, std::chrono::seconds(30)));
    std::vector<Place> want;
    // A count of 200 claims 200 * 512 = 102400 bytes, and pictures starting inside that stretch
    // are lost with the damaged one. In the other cases the stretch is a single block, so only the
    // damaged picture drops out.
    const uint32_t claimedEnd = damaged.second + (c.inside ? c.blockCount * 512 : 512);
    for (const Place& p : expected)
      if (p.first != damaged.first || p.second < damaged.second || p.second >= claimedEnd) want.push_back(p);
    // The log also holds the opening's picture, so nothing is removed from the front here;
    // likewise the results below begin with the opening's own.
    EXPECT_EQ(h.log.Handed(), want);
    EXPECT_EQ(h.log.Results(), (std::vector<int>{kPassShown, kPassError}));
    // The engine's threads are stopped before its state is read, so that nothing can change it
    // during the check.
    h.engine.StopThreads();
    EXPECT_LE(h.engine.State().maxBlockCount, longest) << "only loaded records set the fast-forward jump";
    // The cases share one file, so the true count from the manifest is put back before the next
    // case damages it again.
    fixture.PatchValue<uint32_t>(0, damaged.second + 0x40, record->blockCount);
  }
}

TEST(Walk, BlockStreamForwardAndBack) {
  SampleOptions options;
  options.blockStream = true;
  options.seconds = 6;
  options.seed = 15;
  SampleFixture fixture(options, "REC.rvd");
  const auto& blocks = fixture.Manifest().blocks;
  ASSERT_GT(blocks.size(), 10u);

  const WalkOutcome forward = Walk(fixture, {PlayMode::Play});
  ASSERT_FALSE(forward.timedOut);
  ASSERT_GE(forward.records.size(), 2u);
  // Record 0 is the opening's block, so Play's first record is block 1 and the two indexes run
  // side by side.
  for (size_t i = 1; i < forward.records.size(); ++i) EXPECT_EQ(forward.records[i].offset, blocks[i].offset) << i;
  EXPECT_EQ(forward.passResults, std::vector<int>{4});

  const WalkOutcome steps = Walk(fixture, {PlayMode::StepForward, PlayMode::StepForward});
  ASSERT_EQ(steps.records.size(), 3u);
  EXPECT_EQ(steps.records[1].offset, blocks[1].offset);
  EXPECT_EQ(steps.records[2].offset, blocks[2].offset);

  // From the slider's right end ReversePlay shows the last block first, then
  // every block back to the first; from the middle it starts with the block a
  // step forward from there shows.
  const WalkOutcome reverse = Walk(fixture, {PlayMode::ReversePlay}, 1.0);
  ASSERT_FALSE(reverse.timedOut);
  std::vector<uint32_t> backward;
  // Starts at 1 to leave out the opening's block. The last block must appear in what remains,
  // because a seek to the right end shows that block itself before going back.
  for (size_t i = 1; i < reverse.records.size(); ++i) backward.push_back(reverse.records[i].offset);
  std::vector<uint32_t> want;
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) want.push_back(b->offset);
  EXPECT_EQ(backward, want);
  const WalkOutcome middle = Walk(fixture, {PlayMode::ReversePlay}, 0.5);
  const WalkOutcome stepThere = Walk(fixture, {PlayMode::StepForward}, 0.5);
  ASSERT_GE(middle.records.size(), 3u);
  ASSERT_EQ(stepThere.records.size(), 2u);
  // The step serves as the reference for the block at the slider's middle, so the test need not
  // work out that block's offset. The next check then shows that the walk really turns backward
  // from there.
  EXPECT_EQ(middle.records[1].offset, stepThere.records[1].offset);
  EXPECT_LT(middle.records[2].offset, middle.records[1].offset);
}

}  // namespace
}  // namespace varnel
