// Block streams are played through the mapped reader: the engine's own walk
// over files whose end the reader must serve, or which change under it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "backup/BlockStreamScan.h"
#include "backup/FileIO.h"
#include "player/WalkSession.h"
#include "tests/support/ScratchDir.h"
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
  std::string error;
  EXPECT_TRUE(WriteSample(o, manifest, error)) << error;
  return manifest;
}

// A recording copied to a disc that is then cut short (or a disc read that
// fails) used to kill the player with SIGBUS in the copy from the mapping.
TEST(MappedWalk, AFileCutShortUnderTheWalkEndsItThere) {
  test::ScratchDir folder;
  const std::string path = folder.Path("CUT.rvd");
  const SampleManifest manifest = WriteBlockStream(path, 30, true);
  const uint32_t cutTo = manifest.files[0].fileSize / 3;
  std::atomic<int> seen{0};
  WalkOptions options;
  options.onRecord = [&](const WalkedRecord&) {
    // On the loading thread, between two of its reads.
    if (++seen == 4) {
      EXPECT_EQ(::truncate(path.c_str(), cutTo), 0);
    }
  };
  const WalkOutcome outcome = WalkRecording(path, options);
  ASSERT_TRUE(outcome.opened);
  EXPECT_FALSE(outcome.timedOut);
  ASSERT_EQ(outcome.passResults.size(), 1u);
  EXPECT_GT(outcome.records.size(), 4u);
  for (const WalkedRecord& record : outcome.records)
    EXPECT_LT(record.offset + static_cast<uint32_t>(record.size), cutTo + FileIO::kWindowSize)
        << "at most the window in hand outlives the cut";
}

}  // namespace
}  // namespace varnel
