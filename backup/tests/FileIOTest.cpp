#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "backup/FileIO.h"
#include "backup/tests/Fixtures.h"

namespace varnel {
namespace {

using test::FixtureFile;
using test::kWindow;
using test::ScratchDir;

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

  static constexpr uint64_t kSize = 3 * kWindow + 1'000;
  ScratchDir folder_;
  std::string path_;
  FileIO reader_;
};

TEST_P(MappedReader, ReadAcrossWindowsJoinsBothWindows) {
  ASSERT_EQ(reader_.Seek(0, 655'104), 1);
  uint8_t buffer[512];
  ASSERT_EQ(reader_.Read(buffer, 512), 512u);
  EXPECT_TRUE(MatchesPattern(buffer, 655'104, 512));
  EXPECT_EQ(reader_.GetPosition(), 655'616u);
  ASSERT_EQ(reader_.Read(buffer, 512), 512u);
  EXPECT_TRUE(MatchesPattern(buffer, 655'616, 512));
}

TEST_P(MappedReader, SeeksFollowTheWindowRules) {
  struct Case {
    int origin;
    int32_t distance;
    uint32_t position;
  };
  const uint32_t size = static_cast<uint32_t>(kSize);
  const Case cases[] = {
      {0, -5, 0},                                  // negative from the start: the start
      {0, 700'000, 700'000},                       //
      {2, 10, size - kWindow},                     // the end lies in the partial unit: one window back
      {2, -100, size - 100 - kWindow},             // so does anything in that unit
      {2, -static_cast<int32_t>(kWindow + 1'000), 2 * kWindow},
      {1, 5, 2 * kWindow + 5},                     // from the position
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reader_.Seek(c.origin, c.distance), 1) << c.origin << " " << c.distance;
    EXPECT_EQ(reader_.GetPosition(), c.position) << c.origin << " " << c.distance;
    // With read-ahead on, a read in the last whole window asks for the unit
    // after it, whose failed fetch ends the data as soon as it has finished:
    // when that happens depends on the thread, so only the seek is checked.
    if (GetParam() && c.position >= 2 * kWindow) continue;
    uint8_t buffer[16];
    ASSERT_EQ(reader_.Read(buffer, 16), 16u);
    EXPECT_TRUE(MatchesPattern(buffer, c.position, 16)) << c.origin << " " << c.distance;
    reader_.Seek(0, static_cast<int32_t>(c.position));
  }
  EXPECT_EQ(reader_.Seek(1, -static_cast<int32_t>(kSize)), 0) << "before the start from the position";
}

TEST_P(MappedReader, ReadsEveryWholeWindowThenEndsWithZero) {
  std::vector<uint8_t> buffer(65'024);
  uint64_t offset = 0;
  for (;;) {
    const uint32_t got = reader_.Read(buffer.data(), 65'024);
    if (got == 0) break;
    ASSERT_EQ(got, 65'024u);
    ASSERT_TRUE(MatchesPattern(buffer.data(), offset, got)) << offset;
    offset += got;
    ASSERT_LE(offset, 3 * kWindow);
  }
  // Without read-ahead every read that fits the third window is served and the
  // one that would cross into the partial unit is not; with it, the data ends
  // as soon as the failed fetch of that unit is seen, somewhere in the third window.
  const uint64_t lastFitting = (3 * kWindow / 65'024) * 65'024;
  if (GetParam()) {
    EXPECT_GE(offset, 2 * kWindow - 65'024);
    EXPECT_LE(offset, lastFitting);
  } else {
    EXPECT_EQ(offset, lastFitting);
  }
  EXPECT_EQ(reader_.GetPosition(), offset);
  EXPECT_EQ(reader_.Read(buffer.data(), kWindow + 1), 0u) << "more than one window at once";
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, MappedReader, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST(FileIO, ReadAheadReportsTheUnmappableUnitInsideTheLastWindow) {
  ScratchDir folder;
  FileIO reader(NoSleep);
  reader.OpenMapped(PatternFile(folder, "two-and-a-bit", 2 * kWindow + 100));
  ASSERT_EQ(reader.Seek(0, kWindow + 10), 1);
  reader.EnablePreload();
  // The fetch of the partial unit fails; as soon as the thread says so, a
  // read inside the current window ends the data.
  uint8_t buffer[4];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  uint32_t got = 4;
  while (got != 0 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(reader.Seek(0, kWindow + 10), 1);
    got = reader.Read(buffer, 4);
    if (got) {
      ASSERT_TRUE(MatchesPattern(buffer, kWindow + 10, 4));
    }
  }
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(reader.GetPosition(), kWindow + 10u);
}

TEST(FileIO, SeekIntoTheUnmappableUnitAfterAFailedFetchLandsOneWindowBack) {
  ScratchDir folder;
  FileIO reader;
  reader.OpenMapped(PatternFile(folder, "two-and-a-bit", 2 * kWindow + 100));
  ASSERT_EQ(reader.Seek(0, kWindow + 10), 1);
  reader.EnablePreload();  // asks for the unit after the last whole window, which cannot be mapped
  uint8_t buffer[16];
  // The seek waits for that fetch, whenever the thread finishes it.
  ASSERT_EQ(reader.Seek(0, 2 * kWindow + 50), 1);
  EXPECT_EQ(reader.GetPosition(), kWindow + 50) << "a failed fetch holds no window to adopt";
  reader.DisablePreload();
  ASSERT_EQ(reader.Read(buffer, 16), 16u);
  EXPECT_TRUE(MatchesPattern(buffer, kWindow + 50, 16));
}

TEST(FileIO, AWindowFetchedBeforeTheReadAheadWasSwitchedOffIsNotAdopted) {
  ScratchDir folder;
  FileIO reader;
  reader.OpenMapped(PatternFile(folder, "five", 5 * kWindow));
  reader.EnablePreload();  // fetches the second window
  reader.DisablePreload();
  ASSERT_EQ(reader.Seek(0, 2 * kWindow + 100), 1);
  reader.EnablePreload();
  ASSERT_EQ(reader.Seek(0, 3 * kWindow - 256), 1);
  uint8_t buffer[512];
  ASSERT_EQ(reader.Read(buffer, 512), 512u);
  EXPECT_TRUE(MatchesPattern(buffer, 3 * kWindow - 256, 512));
  EXPECT_EQ(reader.GetPosition(), 3 * kWindow + 256);
}

TEST(FileIO, MappingNeedsOneWholeWindow) {
  ScratchDir folder;
  FileIO reader;
  ASSERT_EQ(reader.Open(PatternFile(folder, "short", kWindow - 1), 0, 0, 1, 0), 1);
  EXPECT_EQ(reader.BeginMapping(), 0);
  EXPECT_FALSE(reader.IsMapped());
  uint8_t buffer[8];
  EXPECT_EQ(reader.Read(buffer, 8), 8u) << "still readable directly";

  reader.OpenMapped(PatternFile(folder, "exact", kWindow));
  ASSERT_TRUE(reader.IsMapped());
  ASSERT_EQ(reader.Seek(0, kWindow - 8), 1);
  EXPECT_EQ(reader.Read(buffer, 4), 4u);
  EXPECT_EQ(reader.Read(buffer, 4), 0u) << "reaching the end needs the next window";
  EXPECT_EQ(reader.GetPosition(), kWindow - 4);
}

TEST(FileIO, DirectSeekBeyondTheEndFailsAndKeepsThePosition) {
  ScratchDir folder;
  FileIO reader;
  ASSERT_EQ(reader.Open(PatternFile(folder, "small", 10'000), 1, 0, 1, 0), 1);
  EXPECT_EQ(reader.GetSize(), 10'000u);
  ASSERT_EQ(reader.Seek(0, 4'000), 1);
  EXPECT_EQ(reader.Seek(0, 10'001), 0);
  EXPECT_EQ(reader.Seek(1, 6'001), 0);
  EXPECT_EQ(reader.Seek(2, 1), 0);
  EXPECT_EQ(reader.Seek(2, -10'001), 0);
  EXPECT_EQ(reader.GetPosition(), 4'000u);
  uint8_t buffer[512];
  ASSERT_EQ(reader.Read(buffer, 512), 512u) << "the file pointer stayed too";
  EXPECT_TRUE(MatchesPattern(buffer, 4'000, 512));
  ASSERT_EQ(reader.Seek(2, -100), 1);
  EXPECT_EQ(reader.Read(buffer, 512), 100u);
  EXPECT_EQ(reader.GetPosition(), 10'000u);
  EXPECT_EQ(reader.Seek(2, 0), 1);

  reader.Close();
  EXPECT_EQ(reader.Read(buffer, 1), 0u);
  EXPECT_EQ(reader.Seek(0, 0), 0);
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
  ASSERT_EQ(reader.Open(otherPath, 1, 0, 1, 0), 1);
  EXPECT_FALSE(reader.IsMapped());
  EXPECT_FALSE(reader.IsPreloadRunning());
  uint8_t buffer[sizeof text] = {};
  ASSERT_EQ(reader.Read(buffer, sizeof text), sizeof text);
  EXPECT_EQ(std::memcmp(buffer, text, sizeof text), 0);
}

TEST(FileIO, RefusesMissingFilesAndOverlongPaths) {
  ScratchDir folder;
  FileIO reader;
  EXPECT_EQ(reader.Open(folder.Path("missing"), 1, 0, 1, 0), 0);
  EXPECT_EQ(reader.Open(folder.Path(), 1, 0, 1, 0), 0) << "a folder";
  PatternFile(folder, "f", 10);
  // 259 units and the terminator fill the path field; 260 units do not fit.
  const std::string fits = folder.Path() + std::string(259 - folder.Path().size() - 1, '/') + "f";
  ASSERT_EQ(fits.size(), 259u);
  EXPECT_EQ(reader.Open(fits, 1, 0, 1, 0), 1);
  EXPECT_EQ(reader.Path(), fits);
  EXPECT_EQ(reader.Open("/" + fits, 1, 0, 1, 0), 0);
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
    ASSERT_EQ(reader.Seek(0, kWindow - 256), 1);
    EXPECT_EQ(reader.Read(buffer, 512), 512u);
    EXPECT_TRUE(MatchesPattern(buffer, kWindow - 256, 512));
    reader.EnablePreload();
    EXPECT_TRUE(reader.IsPreloadRunning());
  }  // destroyed with the thread running
}

}  // namespace
}  // namespace varnel
