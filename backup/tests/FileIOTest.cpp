/*
 * Checks that FileIO returns the right bytes and positions when it reads a file through mapped
 * windows of 655,360 bytes, with and without a read-ahead thread, and when it reads directly. The
 * files hold a pattern worked out from the offset, so a wrong window or a slipped position shows
 * in the bytes themselves. A typical test opens a file mapped, may switch the read-ahead on, then
 * seeks, reads and compares. The two modes differ at the end of the file: a mapped read that would
 * pass it gets nothing, a direct one gets what is left.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "backup/FileIO.h"
#include "backup/tests/Fixtures.h"

namespace varnel {
namespace {

using test::FixtureFile;
using test::kWindow;
using test::ScratchDir;

// Mixes three bytes of the offset so that windows do not look alike. A window is 0xA0000 bytes,
// which leaves the two low bytes of an offset as they are and changes the third: byte 0 is 0x5A
// and byte 655,360 is 0x50. Data from a neighbouring window thus mismatches at once.
uint8_t PatternAt(uint64_t offset) { return static_cast<uint8_t>(offset ^ (offset >> 8) ^ (offset >> 16) ^ 0x5A); }

// A file whose every byte tells where it is.
std::string PatternFile(const ScratchDir& folder, const std::string& name, uint64_t size) {
  const std::string path = folder.Path(name);
  std::vector<uint8_t> bytes(size);
  for (uint64_t i = 0; i < size; ++i) bytes[i] = PatternAt(i);
  FixtureFile(path, size).Put(0, bytes.data(), bytes.size());
  return path;
}

bool MatchesPattern(const uint8_t* data, uint64_t offset, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (data[i] != PatternAt(offset + i)) return false;
  return true;
}

// Given to a reader as its SleepFunction, so that its waits return at once and a test does not
// depend on how long a sleep takes.
void NoSleep(uint32_t) {}

class MappedReader : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    path_ = PatternFile(folder_, "three-and-a-bit", kSize);
    reader_.OpenMapped(path_);
    ASSERT_TRUE(reader_.IsMapped());
    if (GetParam()) {
      reader_.EnablePreload();
      ASSERT_TRUE(reader_.IsPreloadRunning());
    }
  }

  // 1,967,080 bytes: three whole windows and a fourth of 1,000 bytes, so that reads near the end
  // meet a window shorter than the rest.
  static constexpr uint64_t kSize = 3 * kWindow + 1'000;
  // Members are destroyed in reverse order, so reader_ and its thread are gone before the folder
  // that holds the file.
  ScratchDir folder_;
  std::string path_;
  FileIO reader_;
};

TEST_P(MappedReader, ReadAcrossWindowsJoinsBothWindows) {
  // 655,104 is 256 bytes short of the second window, so the first read takes 256 bytes from each
  // side and must leave the position 256 bytes into the second.
  ASSERT_EQ(reader_.Seek(SeekOrigin::Begin, 655'104), 1);
  uint8_t buffer[512];
  ASSERT_EQ(reader_.Read(buffer, 512), 512u);
  EXPECT_TRUE(MatchesPattern(buffer, 655'104, 512));
  EXPECT_EQ(reader_.GetPosition(), 655'616u);
  ASSERT_EQ(reader_.Read(buffer, 512), 512u);
  EXPECT_TRUE(MatchesPattern(buffer, 655'616, 512));
}

TEST_P(MappedReader, SeeksFollowTheWindowRules) {
  struct Case {
    SeekOrigin origin;
    int32_t distance;
    uint32_t position;
    uint32_t readable;  // bytes a read of 16 gets there
  };
  const uint32_t size = static_cast<uint32_t>(kSize);
  const Case cases[] = {
      {SeekOrigin::Begin, -5, 0, 16},             // negative from the start: the start
      {SeekOrigin::Begin, 700'000, 700'000, 16},  //
      {SeekOrigin::End, 10, size, 0},             // past the end from the end: the end
      {SeekOrigin::End, -100, size - 100, 16},    // the last, partial window is read too
      {SeekOrigin::End, -10, size - 10, 0},       // a read past the end gets nothing
      {SeekOrigin::End, -static_cast<int32_t>(kWindow + 1'000), 2 * kWindow, 16},
      {SeekOrigin::Current, 5, 2 * kWindow + 5, 16},  // from the position
  };
  // The cases share one reader and their order matters: the last one seeks 5 from the position the
  // one before it left, 1,967,080 - 656,360 = 1,310,720, which is where the third window starts.
  for (const auto& c : cases) {
    EXPECT_EQ(reader_.Seek(c.origin, c.distance), 1) << static_cast<int>(c.origin) << " " << c.distance;
    EXPECT_EQ(reader_.GetPosition(), c.position) << static_cast<int>(c.origin) << " " << c.distance;
    uint8_t buffer[16];
    ASSERT_EQ(reader_.Read(buffer, 16), c.readable) << static_cast<int>(c.origin) << " " << c.distance;
    if (c.readable) {
      EXPECT_TRUE(MatchesPattern(buffer, c.position, 16)) << static_cast<int>(c.origin) << " " << c.distance;
    }
    reader_.Seek(SeekOrigin::Begin, static_cast<int32_t>(c.position));
  }
  EXPECT_EQ(reader_.Seek(SeekOrigin::Current, -static_cast<int32_t>(kSize)), 0) << "before the start from the position";
  EXPECT_EQ(reader_.Seek(SeekOrigin::Begin, static_cast<int32_t>(kSize + 1)), 0) << "past the end from the start";
  EXPECT_EQ(reader_.GetPosition(), 2 * kWindow + 5);
}

TEST_P(MappedReader, ReadsToTheLastByteThenEndsWithZero) {
  std::vector<uint8_t> buffer(65'024);
  uint64_t offset = 0;
  // 65,024 does not divide the window, so some reads cross a boundary: the eleventh runs from
  // 650,240 to 715,264. Thirty reads reach 1,950,720; the next would end past 1,967,080 and gets
  // 0, which ends the loop with 16,360 bytes unread.
  while (const uint32_t got = reader_.Read(buffer.data(), 65'024)) {
    ASSERT_EQ(got, 65'024u);
    ASSERT_TRUE(MatchesPattern(buffer.data(), offset, got)) << offset;
    offset += got;
  }
  // Every read that fits the file is served, the one that would pass its end is not.
  EXPECT_EQ(offset, kSize / 65'024 * 65'024);
  EXPECT_EQ(reader_.GetPosition(), offset);
  const auto rest = static_cast<uint32_t>(kSize - offset);
  ASSERT_EQ(reader_.Read(buffer.data(), rest), rest);
  EXPECT_TRUE(MatchesPattern(buffer.data(), offset, rest));
  EXPECT_EQ(reader_.GetPosition(), kSize);
  EXPECT_EQ(reader_.Read(buffer.data(), 1), 0u);
  EXPECT_EQ(reader_.Read(buffer.data(), kWindow + 1), 0u) << "more than one window at once";
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, MappedReader, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST(FileIO, ReadAheadFetchesTheLastPartialWindow) {
  ScratchDir folder;
  FileIO reader(NoSleep);
  reader.OpenMapped(PatternFile(folder, "two-and-a-bit", 2 * kWindow + 100));
  ASSERT_EQ(reader.Seek(SeekOrigin::Begin, kWindow + 10), 1);
  reader.EnablePreload();  // fetches the 100 bytes after the last whole window
  uint8_t buffer[256];
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(reader.Read(buffer, 4), 4u) << "the window at hand is always readable";
    ASSERT_TRUE(MatchesPattern(buffer, kWindow + 10 + 4 * i, 4));
  }
  // The seek waits for that fetch and takes it.
  ASSERT_EQ(reader.Seek(SeekOrigin::Begin, 2 * kWindow + 50), 1);
  EXPECT_EQ(reader.GetPosition(), 2 * kWindow + 50);
  ASSERT_EQ(reader.Read(buffer, 50), 50u);
  EXPECT_TRUE(MatchesPattern(buffer, 2 * kWindow + 50, 50));
  EXPECT_EQ(reader.Read(buffer, 1), 0u);

  // Crossing into it from the window before, the read that ends at the last byte.
  ASSERT_EQ(reader.Seek(SeekOrigin::Begin, 2 * kWindow - 28), 1);
  reader.EnablePreload();
  ASSERT_EQ(reader.Read(buffer, 4), 4u);
  // 24 bytes are left in the second window after the read of 4, and the third holds 100, so 124 is
  // the largest read that still fits the file.
  ASSERT_EQ(reader.Read(buffer, 24 + 100), 124u);
  EXPECT_TRUE(MatchesPattern(buffer, 2 * kWindow - 24, 124));
}

TEST(FileIO, AWindowFetchedBeforeTheReadAheadWasSwitchedOffIsNotAdopted) {
  ScratchDir folder;
  FileIO reader;
  reader.OpenMapped(PatternFile(folder, "five", 5 * kWindow));
  reader.EnablePreload();  // fetches the second window
  reader.DisablePreload();
  // Moves to the third window while the read-ahead is off, so the second window fetched earlier is
  // no longer the next one.
  ASSERT_EQ(reader.Seek(SeekOrigin::Begin, 2 * kWindow + 100), 1);
  reader.EnablePreload();
  ASSERT_EQ(reader.Seek(SeekOrigin::Begin, 3 * kWindow - 256), 1);
  uint8_t buffer[512];
  // Half of this read comes from the fourth window. Were the leftover second window taken for it,
  // the last 256 bytes would fail the pattern check.
  ASSERT_EQ(reader.Read(buffer, 512), 512u);
  EXPECT_TRUE(MatchesPattern(buffer, 3 * kWindow - 256, 512));
  EXPECT_EQ(reader.GetPosition(), 3 * kWindow + 256);
}

TEST(FileIO, FilesOfAnySizeAreReadWholeInMappedMode) {
  ScratchDir folder;
  // Shorter than a window, exactly one, exactly two (the end is a window boundary).
  for (const uint64_t size : {uint64_t{kWindow} - 1, uint64_t{kWindow}, 2 * uint64_t{kWindow}}) {
    for (const bool readAhead : {false, true}) {
      FileIO reader(NoSleep);
      reader.OpenMapped(PatternFile(folder, "f" + std::to_string(size), size));
      ASSERT_TRUE(reader.IsMapped()) << size;
      if (readAhead) reader.EnablePreload();
      uint8_t buffer[8];
      ASSERT_EQ(reader.Seek(SeekOrigin::Begin, static_cast<int32_t>(size - 8)), 1) << size;
      EXPECT_EQ(reader.Read(buffer, 4), 4u) << size;
      EXPECT_EQ(reader.Read(buffer, 4), 4u) << size << ": the last bytes";
      EXPECT_TRUE(MatchesPattern(buffer, size - 4, 4)) << size;
      EXPECT_EQ(reader.Read(buffer, 1), 0u) << size;
      EXPECT_EQ(reader.GetPosition(), size) << size;
      ASSERT_EQ(reader.Seek(SeekOrigin::End, 0), 1) << size;
      EXPECT_EQ(reader.GetPosition(), size) << size;
      EXPECT_EQ(reader.Read(buffer, 1), 0u) << size;
    }
  }
  FileIO reader;
  ASSERT_EQ(reader.Open(PatternFile(folder, "empty", 0), FileIO::Sharing::Exclusive), 1);
  // mmap refuses a length of 0, so an empty file opens but stays unmapped.
  EXPECT_EQ(reader.BeginMapping(), 0) << "nothing to map";
  EXPECT_FALSE(reader.IsMapped());
}

// A file cut short under the reader (or a disc that stops answering) ends the
// data where it now ends, whatever the reader had seen of it before.
TEST(FileIO, AFileCutShortEndsTheDataInsteadOfFaulting) {
  ScratchDir folder;
  for (const bool readAhead : {false, true}) {
    const std::string path = PatternFile(folder, "cut", 6 * kWindow);
    FileIO reader(NoSleep);
    reader.OpenMapped(path);
    if (readAhead) reader.EnablePreload();
    std::vector<uint8_t> buffer(65'024);
    ASSERT_EQ(reader.Read(buffer.data(), 65'024), 65'024u);
    // Touching a mapped page past the new end of a file raises SIGBUS, which would kill the test
    // program. The cut leaves 1,311,720 of 3,932,160 bytes, 1,000 of them in the third window.
    ASSERT_EQ(::truncate(path.c_str(), 2 * kWindow + 1'000), 0);
    uint64_t offset = 65'024;
    while (const uint32_t got = reader.Read(buffer.data(), 65'024)) {
      ASSERT_TRUE(MatchesPattern(buffer.data(), offset, got)) << offset;
      offset += got;
    }
    // If reads are served whole, the loop stops after 20 of them at 1,300,480, the one multiple of
    // 65,024 between the two bounds; the 21st would end at 1,365,504.
    EXPECT_LE(offset, 2 * kWindow + 1'000) << readAhead;
    // A window fetched before the cut may still be served, never more.
    EXPECT_GE(offset, 2 * kWindow - 65'024) << readAhead;
    EXPECT_EQ(reader.Seek(SeekOrigin::Begin, 3 * kWindow), 0) << "nothing is left there";
    ASSERT_EQ(reader.Seek(SeekOrigin::Begin, 2 * kWindow + 500), 1);
    EXPECT_EQ(reader.Read(buffer.data(), 500), 500u);
    EXPECT_EQ(reader.Read(buffer.data(), 1), 0u);
  }
}

TEST(FileIO, DirectSeekBeyondTheEndFailsAndKeepsThePosition) {
  ScratchDir folder;
  FileIO reader;
  ASSERT_EQ(reader.Open(PatternFile(folder, "small", 10'000)), 1);
  EXPECT_EQ(reader.GetSize(), 10'000u);
  ASSERT_EQ(reader.Seek(SeekOrigin::Begin, 4'000), 1);
  EXPECT_EQ(reader.Seek(SeekOrigin::Begin, 10'001), 0);
  // 4,000 + 6,001 is one byte past the end, and the two calls below miss the file by one byte at
  // either end, so the limits are checked exactly.
  EXPECT_EQ(reader.Seek(SeekOrigin::Current, 6'001), 0);
  EXPECT_EQ(reader.Seek(SeekOrigin::End, 1), 0);
  EXPECT_EQ(reader.Seek(SeekOrigin::End, -10'001), 0);
  EXPECT_EQ(reader.GetPosition(), 4'000u);
  uint8_t buffer[512];
  ASSERT_EQ(reader.Read(buffer, 512), 512u) << "the file pointer stayed too";
  EXPECT_TRUE(MatchesPattern(buffer, 4'000, 512));
  ASSERT_EQ(reader.Seek(SeekOrigin::End, -100), 1);
  // Without a mapping, a read near the end is cut to the 100 bytes left, where a mapped one would
  // get 0.
  EXPECT_EQ(reader.Read(buffer, 512), 100u);
  EXPECT_EQ(reader.GetPosition(), 10'000u);
  EXPECT_EQ(reader.Seek(SeekOrigin::End, 0), 1);

  reader.Close();
  EXPECT_EQ(reader.Read(buffer, 1), 0u);
  EXPECT_EQ(reader.Seek(SeekOrigin::Begin, 0), 0);
  EXPECT_EQ(reader.GetSize(), 0u);
}

TEST(FileIO, OpenEndsTheMappingOfTheOldFile) {
  ScratchDir folder;
  const std::string mappedPath = PatternFile(folder, "mapped", kWindow * 2);
  const std::string otherPath = folder.Path("other");
  const uint8_t text[] = "other file";
  FixtureFile(otherPath, sizeof text).Put(0, text, sizeof text);

  FileIO reader(NoSleep);
  reader.OpenMapped(mappedPath);
  reader.EnablePreload();
  // Open is called with the old file still mapped and its read-ahead thread running; it has to end
  // both, or the bytes read below could come from the old windows.
  ASSERT_EQ(reader.Open(otherPath), 1);
  EXPECT_FALSE(reader.IsMapped());
  EXPECT_FALSE(reader.IsPreloadRunning());
  uint8_t buffer[sizeof text] = {};
  ASSERT_EQ(reader.Read(buffer, sizeof text), sizeof text);
  EXPECT_EQ(std::memcmp(buffer, text, sizeof text), 0);
}

TEST(FileIO, RefusesMissingFilesOverlongPathsAndWhatIsNotAFileSayingWhy) {
  ScratchDir folder;
  FileIO reader;
  ASSERT_EQ(::mkfifo((folder.Path("fifo.rvd")).c_str(), 0600), 0);
  const std::pair<std::string, std::string> refused[] = {
      {folder.Path("missing"), "No such file or directory"},
      {folder.Path(), "Is a directory"},
      {folder.Path("fifo.rvd"), "not a regular file"},  // must not wait for a writer
  };
  for (const auto& [path, reason] : refused) {
    EXPECT_EQ(reader.Open(path), 0) << path;
    EXPECT_EQ(reader.LastOpenError().text, reason) << path;
  }
  reader.OpenMapped(folder.Path("fifo.rvd"));
  EXPECT_FALSE(reader.IsOpen());

  PatternFile(folder, "f", 10);
  // 259 units and the terminator fill the path field; 260 units do not fit.
  const std::string fits = folder.Path() + std::string(259 - folder.Path().size() - 1, '/') + "f";
  // Repeated slashes count as one, so this padded path of 259 characters still names the file f;
  // the slash put in front below makes it 260.
  ASSERT_EQ(fits.size(), 259u);
  EXPECT_EQ(reader.Open(fits), 1);
  EXPECT_EQ(reader.Path(), fits);
  EXPECT_EQ(reader.Open("/" + fits), 0);
  EXPECT_EQ(reader.LastOpenError().text, "path too long");
  EXPECT_FALSE(reader.IsOpen());
}

TEST(FileIO, StopHandshakeEndsTheReadAheadThreadWhateverTheWaits) {
  ScratchDir folder;
  const std::string path = PatternFile(folder, "two", 2 * kWindow);
  for (const bool realSleep : {true, false}) {
    FileIO reader(realSleep ? SleepFunction{} : SleepFunction(NoSleep));
    reader.OpenMapped(path);
    reader.EnablePreload();
    EXPECT_TRUE(reader.IsPreloadRunning());
    reader.DisablePreload();
    EXPECT_FALSE(reader.IsPreloadRunning());
    EXPECT_FALSE(reader.IsPreloadEnabled());
    // Reading goes on without it, and it can come back.
    uint8_t buffer[512];
    // Crosses from the first window to the second with no thread to fetch it, so the reader has to
    // get the second by itself.
    ASSERT_EQ(reader.Seek(SeekOrigin::Begin, kWindow - 256), 1);
    EXPECT_EQ(reader.Read(buffer, 512), 512u);
    EXPECT_TRUE(MatchesPattern(buffer, kWindow - 256, 512));
    reader.EnablePreload();
    EXPECT_TRUE(reader.IsPreloadRunning());
  }  // destroyed with the thread running
}

}  // namespace
}  // namespace varnel
