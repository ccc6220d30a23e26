/*
 * Checks how backup files are recognised, indexed from both ends, gathered into a set and then
 * moved through by file step or slider fraction. The fixtures write sparse files with a few header
 * blocks at known places, so the expected offsets can be worked out by hand. A scan fills a
 * BackupFileInfo or the EngineState, OpenBackupSet puts the parts into engine.set,
 * SetRecordingTimes and OpenCurrentFile come after it, and the seeks use the lengths gathered
 * there. The block stream tests go without a set and read the results straight from the
 * EngineState.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "backup/BackupClassifier.h"
#include "backup/BackupFileScan.h"
#include "backup/BackupSetIndex.h"
#include "backup/BlockStreamScan.h"
#include "backup/RecordSeek.h"
#include "backup/SetNavigation.h"
#include "backup/SliderPosition.h"
#include "backup/tests/Fixtures.h"

namespace varnel {
namespace {

using test::Block;
using test::FixtureFile;
using test::kWindow;
using test::PictureEndBlock;
using test::RecordBlock;
using test::RvdeBlock;
using test::ScratchDir;
using test::SimpleBackup;
using test::Stamp;

bool SameTime(const RecTime& t, const Stamp& s) {
  return t.year == s.year && t.month == s.month && t.day == s.day && t.hour == s.hour && t.minute == s.minute &&
         t.second == s.second;
}

TEST(ClassifyBackupFile, TheFirstRecognisableBlockDecides) {
  ScratchDir folder;
  const Stamp t{2007, 1, 1, 0, 0, 0};
  // Channel code 0x10, recorder type 9 and kind -5 are enough for the classifier, though
  // ScanBackupFile refuses 0x10 in a first record (see EdgesOfTheSearch).
  FixtureFile(folder.Path("recorder"), 8 * 512).Put(3 * 512, RecordBlock(t, 0x10, 9, -5));
  FixtureFile(folder.Path("stream"), 4 * 512).Put(512, RvdeBlock(t)).Put(2 * 512, RecordBlock(t));
  FixtureFile(folder.Path("zeros"), 64 * 512);
  FixtureFile(folder.Path("tail"), 512 + 100).Put(512, RecordBlock(t).data(), 100);  // only a short block holds it
  EXPECT_EQ(ClassifyBackupFile(folder.Path("recorder")), kRecorderBackup);
  EXPECT_EQ(ClassifyBackupFile(folder.Path("stream")), kBlockStreamFile);
  EXPECT_EQ(ClassifyBackupFile(folder.Path("zeros")), kNotABackup);
  EXPECT_EQ(ClassifyBackupFile(folder.Path("tail")), kNotABackup);
  EXPECT_EQ(ClassifyBackupFile(folder.Path("missing")), kNotABackup);
}

TEST(ScanBackupFile, IndexesBothEnds) {
  ScratchDir folder;
  SimpleBackup backup;
  backup.recorderType = 3;
  backup.channelCountCode = 0x08;
  backup.hasAudio = 1;
  ASSERT_TRUE(backup.Write(folder.Path("x.ajp")));
  EngineState engine;
  BackupFileInfo info;
  ASSERT_TRUE(ScanBackupFile(folder.Path("x.ajp"), info, engine));
  EXPECT_EQ(info.path, folder.Path("x.ajp"));
  EXPECT_EQ(info.fileSize, backup.size);
  EXPECT_EQ(info.firstRecord, 65'536u);
  EXPECT_EQ(info.lastRecord, SimpleBackup::kLastAt) << "the header in front of the picture end does not count";
  // Runs from the first record to the end of the block with the picture end: 654,336 + 512 -
  // 65,536 = 589,312 bytes.
  EXPECT_EQ(info.dataLength, backup.DataLength());
  // Recorder type 3 in the header becomes kind 7, so recorderKind is not the header's number. The
  // camera count 8 matches code 0x08 and goes to the engine, not to info.
  EXPECT_EQ(info.recorderKind, 7);
  EXPECT_EQ(info.hasAudio, 1u);
  EXPECT_EQ(engine.cameraCount, 8);
  EXPECT_TRUE(SameTime(info.startTime, backup.start));
  EXPECT_TRUE(SameTime(info.endTime, backup.end));
}

TEST(ScanBackupFile, EdgesOfTheSearch) {
  struct Case {
    const char* what;
    uint32_t firstAt;
    uint8_t channelCountCode;
    uint64_t size;
    int result;
  };
  // A first record is still found at 130,560 and no longer at 131,072. The last case has 1,310,208
  // bytes, one block under two windows, and must be indexed all the same.
  const Case cases[] = {
      {"first record in the last block searched", 131'072 - 512, 0x16, 2 * kWindow, 1},
      {"first record past the blocks searched", 131'072, 0x16, 2 * kWindow, 0},
      {"0x10 is no camera count of a first record", 65'536, 0x10, 2 * kWindow, 0},
      {"under two whole units: searched from its last block", 65'536, 0x04, 2 * kWindow - 512, 1},
  };
  for (const auto& c : cases) {
    ScratchDir folder;
    SimpleBackup backup;
    backup.firstAt = c.firstAt;
    backup.channelCountCode = c.channelCountCode;
    backup.size = c.size;
    ASSERT_TRUE(backup.Write(folder.Path("x.ajp")));
    EngineState engine;
    BackupFileInfo info;
    EXPECT_EQ(ScanBackupFile(folder.Path("x.ajp"), info, engine).Ok(), c.result == 1) << c.what;
  }
}

// Offsets are 32-bit: a file of 4 GiB or more is refused as too large for
// the format, never indexed by its size's low half (sparse files).
TEST(ScanBackupFile, AFileOfFourGibibytesOrMoreIsRefusedAsTooLarge) {
  ScratchDir folder;
  SimpleBackup backup;
  const Stamp t{2007, 3, 5, 14, 7, 9};
  // Cut to 32 bits these sizes would be 0 and 5,032,704. The second could pass for an ordinary
  // backup, and the records written near the start would let it be indexed as one if the full size
  // were not checked.
  for (const uint64_t size : {uint64_t{1} << 32, (uint64_t{1} << 32) + 5'032'704}) {
    SCOPED_TRACE(size);
    backup.size = size;
    ASSERT_TRUE(backup.Write(folder.Path("x.ajp")));
    FixtureFile(folder.Path("s.rv"), size)
        .Put(0, RvdeBlock(t))
        .Put(size - 1'024, PictureEndBlock())
        .Put(size - 1'536, RvdeBlock(t));
    EngineState engine;
    BackupFileInfo info;
    for (const Result<void>& scan :
         {ScanBackupFile(folder.Path("x.ajp"), info, engine), ScanBlockStreamFile(folder.Path("s.rv"), engine)}) {
      ASSERT_FALSE(scan);
      EXPECT_EQ(scan.Failure().kind, ErrorKind::TooLarge);
    }
  }
}

// The last record is the one that holds the last picture end, whatever its
// time: later than the first, the same second (a short clip) or earlier (the
// clock set back).
TEST(ScanBackupFile, TheLastRecordIsTheLastValidOneWhateverItsTime) {
  ScratchDir folder;
  SimpleBackup backup;
  const Stamp times[] = {backup.end, backup.start, {2007, 3, 5, 13, 7, 9}};
  for (const Stamp& last : times) {
    SCOPED_TRACE(testing::Message() << last.hour << ":" << last.minute);
    // Two records stand before the picture end at 654,336: a decoy at 653,312 stamped 14:59:58 and
    // the wanted one at 653,824. In the second and third rounds the decoy has the later time, so a
    // choice by time would pick the wrong record.
    FixtureFile(folder.Path("x.ajp"), backup.size)
        .Put(65'536, RecordBlock(backup.start))
        .Put(SimpleBackup::kPictureEndAt, PictureEndBlock())
        .Put(SimpleBackup::kLastAt, RecordBlock(backup.end))
        .Put(SimpleBackup::kLastAt + 512, RecordBlock(last));
    EngineState engine;
    BackupFileInfo info;
    ASSERT_TRUE(ScanBackupFile(folder.Path("x.ajp"), info, engine));
    EXPECT_EQ(info.lastRecord, SimpleBackup::kLastAt + 512);
    EXPECT_TRUE(SameTime(info.endTime, last));
  }
}

// Lays out the parts of a recording in a scratch folder and keeps one engine for the whole test,
// so a case in a loop meets what the case before it left in engine_.set.
class BackupSetTest : public ::testing::Test {
 protected:
  // A backup of its own length: the last record moves back with n.
  void Part(const std::string& name, int n, uint16_t recorderType = 1) {
    // A larger n moves the first record on by 512 bytes while the last record stays at 653,312, so
    // the data shrinks by a block: 589,312 bytes for 0, 588,800 for 1, 588,288 for 2. The minutes
    // differ too, which tells the parts apart by their times.
    SimpleBackup backup;
    backup.recorderType = recorderType;
    backup.start.minute = n;
    backup.end.minute = 30 + n;
    backup.firstAt = 65'536 + 512 * static_cast<uint32_t>(n);
    ASSERT_TRUE(backup.Write(folder_.Path(name)));
  }
  static uint32_t DataLengthOf(int n) { return SimpleBackup::kPictureEndAt + 512 - (65'536 + 512u * n); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < engine_.set.fileCount; ++i)
      names.push_back(engine_.set.files[i].path.substr(folder_.Path().size() + 1));
    return names;
  }

  ScratchDir folder_;
  EngineState engine_;
  IndexHooks hooks_;
};

TEST_F(BackupSetTest, GathersThePartsInOrderUntilOneIsMissing) {
  struct Case {
    std::vector<const char*> parts;
    std::vector<std::string> expected;
  };
  // The first case writes its parts out of order and they must come out by number. Small letters
  // in .aj0 do not make a part, and without AJ1 the part AJ2 is not reached.
  const Case cases[] = {
      {{"x.AJ1", "x.AJ0"}, {"x.ajp", "x.AJ0", "x.AJ1"}},
      {{"x.AJ1"}, {"x.ajp"}},
      {{"x.aj0", "x.aj1"}, {"x.ajp"}},
      {{"x.AJ0", "x.AJ2"}, {"x.ajp", "x.AJ0"}},
  };
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) std::filesystem::remove(entry);
    Part("x.ajp", 0);
    int n = 1;
    for (const char* part : c.parts) Part(part, n++);
    ASSERT_TRUE(OpenBackupSet(folder_.Path("x.ajp"), engine_, hooks_));
    EXPECT_EQ(Names(), c.expected);
  }
}

// A part that cannot be opened (a FIFO, a folder, one without read
// permission) or indexed is noted with the system's reason, and the parts
// after it still join the set.
TEST_F(BackupSetTest, AFailedPartIsNotedWithWhyAndThePartsAfterItJoin) {
  Part("x.ajp", 0);
  // A part that is there but fails is stepped over, unlike a missing number, which ends the set.
  FixtureFile(folder_.Path("x.AJ0"), 100);                        // no backup
  ASSERT_EQ(::mkfifo((folder_.Path("x.AJ1")).c_str(), 0600), 0);  // an open would wait for a writer
  Part("x.AJ2", 2);
  std::filesystem::create_directory(folder_.Path("x.AJ3"));
  Part("x.AJ4", 4);
  Part("x.AJ5", 5);
  ASSERT_EQ(::chmod(folder_.Path("x.AJ5").c_str(), 0), 0);
  // Root reads files whatever their permission bits, so the test asks whether x.AJ5 opens and
  // expects it in the set or among the left out accordingly.
  const bool readable = FileIO().Open(folder_.Path("x.AJ5")) == 1;  // as root
  ASSERT_TRUE(OpenBackupSet(folder_.Path("x.ajp"), engine_, hooks_));
  std::vector<std::string> expected{"x.ajp", "x.AJ2", "x.AJ4"};
  if (readable) expected.push_back("x.AJ5");
  EXPECT_EQ(Names(), expected);
  std::vector<std::pair<std::string, std::string>> leftOut;
  for (const LeftOutFile& f : engine_.set.leftOut) {
    EXPECT_TRUE(f.unreadable) << f.path;
    leftOut.emplace_back(f.path.substr(folder_.Path().size() + 1), f.reason);
  }
  std::vector<std::pair<std::string, std::string>> expectedLeftOut{{"x.AJ0", "no first record in the blocks searched"},
                                                                   {"x.AJ1", "cannot be opened: not a regular file"},
                                                                   {"x.AJ3", "cannot be opened: Is a directory"}};
  if (!readable) expectedLeftOut.emplace_back("x.AJ5", "cannot be opened: Permission denied");
  EXPECT_EQ(leftOut, expectedLeftOut);
}

// The set is the chosen file and the parts named after it; recordings that
// share a folder stay apart, and a part opened itself is counted once.
TEST_F(BackupSetTest, PartsBelongToTheRecordingNamedLikeThem) {
  struct Case {
    const char* chosen;
    std::vector<const char*> others;
    std::vector<std::string> expected;
  };
  // The P3 parts have a P3.ajp beside them and stay out of C4's set; the disc parts have no
  // disc.ajp and join x.ajp. A set opened at a part goes up from that number: DEMO.AJ1 takes in
  // AJ2 but neither AJ0 nor DEMO.ajp.
  const Case cases[] = {
      {"C4.ajp", {"C4.AJ0", "P3.ajp", "P3.AJ0", "P3.AJ1"}, {"C4.ajp", "C4.AJ0"}},
      {"C4.ajp", {"P3.ajp", "P3.AJ0", "P3.AJ1"}, {"C4.ajp"}},
      {"c4.ajp", {"C4.AJ1", "C4.AJ0"}, {"c4.ajp", "C4.AJ0", "C4.AJ1"}},        // letter case aside
      {"x.ajp", {"disc.AJ0", "disc.AJ1"}, {"x.ajp", "disc.AJ0", "disc.AJ1"}},  // parts named otherwise
      {"DEMO.AJ0", {"DEMO.ajp", "DEMO.AJ1"}, {"DEMO.AJ0", "DEMO.AJ1"}},
      {"DEMO.AJ1", {"DEMO.ajp", "DEMO.AJ0", "DEMO.AJ2"}, {"DEMO.AJ1", "DEMO.AJ2"}},
      {"DEMO.AJ9", {"DEMO.ajp", "DEMO.AJ0"}, {"DEMO.AJ9"}},
  };
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) std::filesystem::remove(entry);
    Part(c.chosen, 0);
    int n = 1;
    for (const char* other : c.others) Part(other, n++);
    ASSERT_TRUE(OpenBackupSet(folder_.Path(c.chosen), engine_, hooks_)) << c.chosen;
    EXPECT_EQ(Names(), c.expected) << c.chosen;
  }
}

TEST_F(BackupSetTest, TheTableHoldsTenFiles) {
  Part("x.ajp", 0);
  for (int i = 0; i <= 9; ++i) Part("x.AJ" + std::to_string(i), i + 1);
  ASSERT_TRUE(OpenBackupSet(folder_.Path("x.ajp"), engine_, hooks_));
  // x.ajp and AJ0 to AJ8 fill the ten places. AJ9 is left out for want of room, not because it
  // failed, so unreadable stays false.
  ASSERT_EQ(engine_.set.fileCount, 10);
  EXPECT_EQ(Names().back(), "x.AJ8");
  ASSERT_EQ(engine_.set.leftOut.size(), 1u);
  EXPECT_EQ(engine_.set.leftOut[0].path, folder_.Path("x.AJ9"));
  EXPECT_EQ(engine_.set.leftOut[0].reason, "the set holds ten files");
  EXPECT_FALSE(engine_.set.leftOut[0].unreadable);
}

TEST_F(BackupSetTest, RejectsOnlyWhenTheChosenFileIsUnusable) {
  // The chosen file is two windows of zeros with a good part next to it; the part does not save
  // the set, which stays empty, and SetRecordingTimes returns 0 for it.
  FixtureFile(folder_.Path("x.ajp"), 2 * kWindow);
  Part("x.AJ0", 1);
  const Result<void> opened = OpenBackupSet(folder_.Path("x.ajp"), engine_, hooks_);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.Failure().text, "no first record in the blocks searched");
  EXPECT_EQ(engine_.set.fileCount, 0);
  EXPECT_EQ(SetRecordingTimes(engine_), 0);
}

TEST_F(BackupSetTest, OpensTheAudioOutputsTheFirstFileCallsFor) {
  struct Recorder : IndexHooks {
    // -1 stands for a reset in the list, so the order of the calls is checked along with their
    // codes: the reset comes first, and type 1 opens no output at all.
    void ResetAudioControls() override { calls.push_back(-1); }
    void OpenAudioOutputs(int formatCode) override { calls.push_back(formatCode); }
    std::vector<int> calls;
  };
  const std::pair<uint16_t, std::vector<int>> cases[] = {{1, {-1}}, {3, {-1, 7}}, {4, {-1, 1}}};
  for (const auto& [type, expected] : cases) {
    Part("x.ajp", 0, type);
    Recorder recorder;
    ASSERT_TRUE(OpenBackupSet(folder_.Path("x.ajp"), engine_, recorder));
    EXPECT_EQ(recorder.calls, expected) << type;
  }
}

class SetNavigationTest : public BackupSetTest {
 protected:
  // OpenBackupSet has to come first, as the other two calls work on the set it fills; the tests
  // then start with part 0 open in reader_.
  void SetUp() override {
    Part("x.ajp", 0);
    Part("x.AJ0", 1);
    Part("x.AJ1", 2);
    ASSERT_TRUE(OpenBackupSet(folder_.Path("x.ajp"), engine_, hooks_));
    ASSERT_EQ(SetRecordingTimes(engine_), 1);
    ASSERT_EQ(OpenCurrentFile(engine_, reader_, 0, FileIO::Sharing::Exclusive, hooks_), 1);
  }
  void Switch(FileStep step, int expectedResult, int expectedFile) {
    EXPECT_EQ(SwitchFile(engine_, reader_, hooks_, step), expectedResult) << static_cast<int>(step);
    EXPECT_EQ(engine_.set.currentFile, expectedFile) << static_cast<int>(step);
  }
  FileIO reader_;
};

TEST_F(SetNavigationTest, RecordingTimesAndLengths) {
  EXPECT_TRUE(SameTime(engine_.startTime, {2007, 3, 5, 14, 0, 9}));
  EXPECT_TRUE(SameTime(engine_.endTime, {2007, 3, 5, 14, 32, 58}));
  EXPECT_EQ(engine_.set.totalLength, uint64_t{DataLengthOf(0)} + DataLengthOf(1) + DataLengthOf(2));
  EXPECT_EQ(engine_.currentLength, DataLengthOf(0));
  EXPECT_EQ(engine_.set.lengthBefore, 0u);
}

TEST_F(SetNavigationTest, SwitchFileAtTheEnds) {
  Switch(FileStep::Previous, 0, 0);
  Switch(FileStep::First, 0, 0);
  Switch(FileStep::Next, 1, 1);
  EXPECT_EQ(reader_.GetPosition(), engine_.currentFirst);
  EXPECT_EQ(engine_.curRecord.load(), 65'536u + 512);
  EXPECT_EQ(engine_.set.lengthBefore, DataLengthOf(0));
  Switch(FileStep::Next, 1, 2);
  Switch(FileStep::Next, 0, 2);
  Switch(FileStep::Last, 0, 2);
  Switch(FileStep::Previous, 1, 1);
  EXPECT_EQ(reader_.GetPosition(), SimpleBackup::kLastAt) << "a backward walk starts with the part's last record";
  // curRecord is set to the part's first record even here, so after a step back it differs from
  // the reader's position, 653,312.
  EXPECT_EQ(engine_.curRecord.load(), engine_.currentFirst);
  Switch(FileStep::Last, 1, 2);
  // Current returns 1 on the file already open and puts the reader at its first record, whereas
  // Last returned 0 in the same place earlier.
  Switch(FileStep::Current, 1, 2);
  EXPECT_EQ(reader_.GetPosition(), engine_.currentFirst);
}

TEST_F(SetNavigationTest, SeekTargetOfFractionPicksTheFileAndTheDistanceIntoIt) {
  ASSERT_EQ(OpenCurrentFile(engine_, reader_, 2, FileIO::Sharing::SharedRead, hooks_), 1);
  EXPECT_EQ(SeekTargetOfFraction(engine_, reader_, 0.0, hooks_), engine_.currentFirst);
  EXPECT_EQ(engine_.set.currentFile, 0);

  const uint64_t total = engine_.set.totalLength;
  const double f = 0.5;
  // Half of 1,766,400 is 883,200, which lies 293,888 bytes into part 1. Added to its first record
  // at 66,048 that gives 359,936, already a whole number of blocks (703).
  const uint64_t target = static_cast<uint64_t>(static_cast<double>(total) * f);
  ASSERT_GT(target, DataLengthOf(0));
  ASSERT_LT(target, uint64_t{DataLengthOf(0)} + DataLengthOf(1));
  const uint32_t middle = SeekTargetOfFraction(engine_, reader_, f, hooks_);
  EXPECT_EQ(engine_.set.currentFile, 1);
  EXPECT_EQ(middle, (engine_.currentFirst + target - DataLengthOf(0)) / 512 * 512);

  const uint32_t end = SeekTargetOfFraction(engine_, reader_, 1.0, hooks_);
  EXPECT_EQ(engine_.set.currentFile, 2);
  EXPECT_EQ(end, SimpleBackup::kLastAt) << "the right end is the last record";
}

TEST_F(SetNavigationTest, ARecordsFractionSeeksToIt) {
  // The first record of each part, one in the middle, the last one of a part
  // (past the part's data length from the start of the file), and a block
  // past the last record, which the walks never reach: the seek lands at the
  // last record.
  struct Case {
    int file;
    uint32_t offset;
    bool exact;
  };
  const Case cases[] = {
      {0, 65'536, true},    {1, 65'536 + 512, true},          {2, 65'536 + 1'024, true},
      {1, 300 * 512, true}, {1, SimpleBackup::kLastAt, true}, {2, SimpleBackup::kSearchStart, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << "@" << c.offset);
    // The fraction goes out as a floating-point number and has to come back to the same block. For
    // part 1 at 153,600 it stands for 676,864 of 1,766,400; a product slightly below that would
    // round down to the block before.
    const RecordFraction f = SliderFractionForRecord(engine_.set, c.file, c.offset);
    EXPECT_EQ(f.exact, c.exact);
    EXPECT_EQ(SeekTargetOfFraction(engine_, reader_, f.fraction, hooks_), f.landsAt);
    EXPECT_EQ(engine_.set.currentFile, c.file);
    // currentLast belongs to the file the seek has opened, so this check must follow it.
    EXPECT_EQ(f.landsAt, c.exact ? c.offset : engine_.currentLast);
  }
}

TEST_F(SetNavigationTest, SliderPositions) {
  ASSERT_EQ(OpenCurrentFile(engine_, reader_, 1, FileIO::Sharing::SharedRead, hooks_), 1);
  const uint64_t before = DataLengthOf(0);
  const uint32_t first = engine_.currentFirst;
  EXPECT_EQ(RecordSliderPosition(engine_, first).position, before);
  EXPECT_EQ(RecordSliderPosition(engine_, first + 1'024).position, before + 1'024);
  // The last record lies further into the file than the data is long: it
  // too counts from the first record.
  ASSERT_GT(SimpleBackup::kLastAt, engine_.currentLength);
  // 589,312 + 653,312 - 66,048 = 1,176,576, still under 1,178,112, where the third part begins.
  EXPECT_EQ(RecordSliderPosition(engine_, SimpleBackup::kLastAt).position, before + SimpleBackup::kLastAt - first);
  EXPECT_EQ(RecordSliderPosition(engine_, first).total, engine_.set.totalLength);
}

// The last block is the last before the picture end, whatever its time: a
// clock set back, or a clip within one second.
TEST(ScanBlockStreamFile, IndexesFromTheEnd) {
  ScratchDir folder;
  const Stamp start{2007, 3, 5, 14, 7, 9}, end{2007, 3, 5, 15, 0, 0};
  const uint64_t size = 40 * 512 + 300;
  // The search starts here: (20,780 - 1,024) / 512 * 512 = 19,456, block 38, with the picture end
  // in it. The wanted last block is 37; block 36 bears the time 15:00:00 as a decoy for a choice
  // by time.
  const uint64_t firstRead = (size - 1'024) / 512 * 512;
  const std::pair<Stamp, const char*> lastTimes[] = {
      {end, "later"}, {start, "the start's"}, {{2007, 3, 5, 13, 0, 0}, "earlier"}};
  for (const auto& [last, what] : lastTimes) {
    FixtureFile(folder.Path("s.rv"), size)
        .Put(2 * 512, RvdeBlock(start))
        .Put(firstRead, PictureEndBlock(10))
        .Put(firstRead - 512, RvdeBlock(last))
        .Put(firstRead - 1'024, RvdeBlock(end));
    EngineState engine;
    ASSERT_TRUE(ScanBlockStreamFile(folder.Path("s.rv"), engine)) << what;
    EXPECT_EQ(engine.recorderKind.load(), kBlockStreamKind);
    EXPECT_EQ(engine.cameraCount, 4);
    EXPECT_EQ(engine.currentFirst, 1'024u);
    EXPECT_EQ(engine.currentLast, firstRead - 512) << what;
    EXPECT_EQ(engine.currentLength, size - (1'024 + 512) - 1'024);
    EXPECT_TRUE(SameTime(engine.startTime, start));
    EXPECT_TRUE(SameTime(engine.endTime, last)) << what;

    // 18,220 / 2 = 9,110, rounded down to 8,704. The offset of the first block, 1,024, is not
    // added.
    EXPECT_EQ(BlockStreamSeekTargetOfFraction(engine, 0.5), engine.currentLength / 2 / 512 * 512);
  }
}

TEST(ScanBlockStreamFile, SmallFilesAreRejectedAndLeaveTheEngineAlone) {
  ScratchDir folder;
  const Stamp start{2007, 3, 5, 14, 7, 9}, end{2007, 3, 5, 15, 0, 0};
  // Has a start, a last block and a picture end in the right order, but its 2,048 bytes are fewer
  // than the 2,560 that the other tests take off the size to get the length.
  FixtureFile(folder.Path("tiny"), 2'048)
      .Put(0, RvdeBlock(start))
      .Put(1'024, PictureEndBlock())
      .Put(512, RvdeBlock(end));
  FixtureFile(folder.Path("none"), 2'048).Put(1'024, PictureEndBlock());
  EngineState engine;
  // A value set beforehand shows whether a failed scan writes to the engine: 4 must still be there
  // afterwards.
  engine.recorderKind = 4;
  EXPECT_FALSE(ScanBlockStreamFile(folder.Path("tiny"), engine));
  EXPECT_FALSE(ScanBlockStreamFile(folder.Path("none"), engine));
  EXPECT_EQ(engine.recorderKind.load(), 4);
}

// On an optical disc as on a hard disk: the search starts two blocks before
// the end, not up to 18 MB before it.
TEST(ScanBlockStreamFile, TheSearchStartsAtTheEndOnEveryMedium) {
  ScratchDir folder;
  const Stamp start{2007, 3, 5, 14, 7, 9}, end{2007, 3, 5, 15, 0, 0};
  const uint64_t size = 2 * kWindow + 5'000;
  const uint64_t firstRead = (size - 1'024) / 512 * 512;
  FixtureFile(folder.Path("s.rv"), size)
      .Put(0, RvdeBlock(start))
      .Put(firstRead, PictureEndBlock())
      .Put(firstRead - 512, RvdeBlock(end));
  EngineState engine;
  ASSERT_TRUE(ScanBlockStreamFile(folder.Path("s.rv"), engine));
  EXPECT_EQ(engine.currentLast, firstRead - 512);
  // The length is once more the size less 2,560 bytes, though the first block is at 0 here and at
  // 1,024 in IndexesFromTheEnd, so it does not move with that block.
  EXPECT_EQ(engine.currentLength, size - 1'536 - 1'024);
}

}  // namespace
}  // namespace varnel
