// Block streams are played through the mapped reader: the engine's own walk
// over files whose end the reader must serve, or which change under it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "backup/BlockStreamScan.h"
#include "backup/FileIO.h"
#include "playback/PlaybackEngine.h"
#include "player/WalkSession.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

SampleManifest WriteBlockStream(const std::string& path, double seconds, bool tail) {
  SampleOptions o;
  o.blockStream = true;
  o.outPath = path;
  o.seconds = seconds;
  o.picturesPerSecond = 4;
  o.tail = tail;
  SampleManifest manifest;
  EXPECT_TRUE(test::Succeeded(WriteSample(o, manifest)));
  return manifest;
}

// Without its padding tail a block stream ends with its last block, inside
// the file's last, partial 640 KB unit, which the mapped reader once could
// not read: Play stopped up to 1.25 MB before the end the index had found.
TEST(MappedWalk, PlaysToTheLastBlockOfAFileWithoutItsTail) {
  test::ScratchDir folder;
  const std::string path = folder.Path("END.rvd");
  const SampleManifest manifest = WriteBlockStream(path, 12, false);
  const SampleBlock& last = manifest.blocks.back();
  ASSERT_NE(manifest.files[0].fileSize % FileIO::kWindowSize, 0u) << "the last block ends in the partial unit";

  for (const bool readAhead : {false, true}) {
    WalkOptions options;
    // The audio switch turns the read-ahead of a mapped file on.
    if (readAhead) options.afterOpening = [](PlaybackEngine& engine) { engine.Settings().audioOn.store(1); };
    const WalkOutcome outcome = WalkRecording(path, options);
    ASSERT_TRUE(outcome.opened);
    ASSERT_FALSE(outcome.records.empty());
    std::vector<uint32_t> walked;
    for (const WalkedRecord& record : outcome.records) walked.push_back(record.offset);
    for (const SampleBlock& block : manifest.blocks)
      EXPECT_NE(std::find(walked.begin(), walked.end(), block.offset), walked.end())
          << "block at " << block.offset << ", read-ahead " << readAhead;
    const WalkedRecord& end = outcome.records.back();
    EXPECT_EQ(end.offset, last.offset) << "read-ahead " << readAhead;
    EXPECT_EQ(end.offset + static_cast<uint32_t>(end.size), manifest.files[0].fileSize)
        << "its data, to the last byte; read-ahead " << readAhead;
  }
}

// A recording copied to a disc that is then cut short (or a disc read that
// fails) used to kill the player with SIGBUS in the copy from the mapping.
TEST(MappedWalk, AFileCutShortUnderTheWalkEndsItThere) {
  test::ScratchDir folder;
  for (const bool readAhead : {false, true}) {
    const std::string path = folder.Path("CUT.rvd");
    const SampleManifest manifest = WriteBlockStream(path, 30, true);
    const uint32_t cutTo = manifest.files[0].fileSize / 3;
    std::atomic<int> seen{0};
    WalkOptions options;
    if (readAhead) options.afterOpening = [](PlaybackEngine& engine) { engine.Settings().audioOn.store(1); };
    options.onRecord = [&](const WalkedRecord&) {
      // On the loading thread, between two of its reads.
      if (++seen == 4) { EXPECT_EQ(::truncate(path.c_str(), cutTo), 0); }
    };
    const WalkOutcome outcome = WalkRecording(path, options);
    ASSERT_TRUE(outcome.opened);
    EXPECT_FALSE(outcome.timedOut);
    ASSERT_EQ(outcome.passResults.size(), 1u);
    EXPECT_GT(outcome.records.size(), 4u);
    // The window in hand (and the one read ahead) may outlive the cut, nothing more.
    const uint32_t stale = (readAhead ? 2 : 1) * FileIO::kWindowSize;
    for (const WalkedRecord& record : outcome.records)
      EXPECT_LT(record.offset + static_cast<uint32_t>(record.size), cutTo + stale) << "read-ahead " << readAhead;
  }
}

}  // namespace
}  // namespace varnel
