// The player's index, run on written recordings, finds what the writer wrote.
#include <gtest/gtest.h>

#include "backup/BackupFileScan.h"
#include "backup/BlockStreamScan.h"
#include "backup/FileIO.h"
#include "records/RvdeBlockHeader.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"
#include "writer/tests/RecordingChecks.h"

namespace varnel {
namespace {

TEST(WrittenRecordings, IndexFindsFirstAndLastRecordsOfEveryPart) {
  test::ScratchDir dir;
  SampleOptions o;
  o.outPath = dir.Path("SET.ajp");
  o.recorderType = 3;
  o.cameras = 8;
  o.audio = true;
  o.parts = 2;
  o.seconds = 5;
  o.picturesPerSecond = 4;
  SampleManifest manifest;
  ASSERT_TRUE(test::Succeeded(WriteSample(o, manifest)));
  for (const SampleFile& f : manifest.files) {
    BackupFileInfo info;
    EngineState engine;
    ASSERT_TRUE(ScanBackupFile(f.path, info, engine)) << f.path;
    EXPECT_EQ(info.fileSize, f.fileSize);
    EXPECT_EQ(info.firstRecord, f.firstRecord);
    EXPECT_EQ(info.lastRecord, f.lastRecord);
    EXPECT_EQ(info.dataLength, f.lastPictureEndBlock + 512 - f.firstRecord);
    EXPECT_EQ(info.hasAudio, 1u);
    EXPECT_EQ(info.recorderKind, 7);
    EXPECT_EQ(TimeValue(info.startTime), TimeValue(f.startTime));
    EXPECT_EQ(TimeValue(info.endTime), TimeValue(f.endTime));
  }
}

// A block stream of the given length at four blocks a second.
SampleOptions BlockStream(const test::ScratchDir& dir, double seconds, bool tail) {
  SampleOptions o;
  o.blockStream = true;
  o.outPath = dir.Path("CAM.rvd");
  o.seconds = seconds;
  o.picturesPerSecond = 4;
  o.tail = tail;
  return o;
}

TEST(WrittenRecordings, IndexFindsTheLastBlockOfABlockStream) {
  test::ScratchDir dir;
  const SampleOptions o = BlockStream(dir, 2, true);
  SampleManifest manifest;
  ASSERT_TRUE(test::Succeeded(WriteSample(o, manifest)));
  EngineState engine;
  ASSERT_TRUE(ScanBlockStreamFile(o.outPath, engine));
  EXPECT_EQ(engine.currentFirst, 0u);
  EXPECT_EQ(engine.currentLast, manifest.files[0].lastRecord);
  EXPECT_EQ(TimeValue(engine.endTime), TimeValue(manifest.files[0].endTime));
}

// Without its tail a block stream ends with its last block, whose data lies
// in the file's last, partial 640 KB unit: the mapped reader (as the player
// plays block streams) serves it to the last byte, with read-ahead and without.
TEST(WrittenRecordings, AFileWithoutItsTailIsReadToItsLastBlockInMappedMode) {
  test::ScratchDir dir;
  const SampleOptions o = BlockStream(dir, 8, false);
  SampleManifest manifest;
  ASSERT_TRUE(test::Succeeded(WriteSample(o, manifest)));
  const SampleFile& file = manifest.files[0];
  const SampleBlock& last = manifest.blocks.back();
  uint32_t lastBytes = 512;
  for (uint32_t n : last.channelBlockCount) lastBytes += n * 512;
  ASSERT_EQ(file.fileSize, last.offset + lastBytes) << "the file ends with its last block";
  ASSERT_GT(file.fileSize, 2 * FileIO::kWindowSize);
  ASSERT_GT(file.fileSize % FileIO::kWindowSize, lastBytes) << "the last block lies in the partial unit";

  EngineState engine;
  ASSERT_TRUE(ScanBlockStreamFile(o.outPath, engine));
  EXPECT_EQ(engine.currentLast, last.offset);

  std::vector<uint8_t> data(FileIO::kWindowSize);
  for (const bool readAhead : {false, true}) {
    FileIO reader;
    reader.OpenMapped(o.outPath);
    ASSERT_TRUE(reader.IsMapped());
    if (readAhead) reader.EnablePreload();
    // Block by block as the walker reads them: the header, then its channels.
    for (const SampleBlock& block : manifest.blocks) {
      ASSERT_EQ(reader.Seek(SeekOrigin::Begin, static_cast<int32_t>(block.offset)), 1) << block.offset;
      ASSERT_EQ(reader.Read(data.data(), 512), 512u) << block.offset;
      ASSERT_TRUE(IsRvdeMagic(data.data())) << block.offset;
      for (uint32_t n : block.channelBlockCount)
        if (n) { ASSERT_EQ(reader.Read(data.data(), n * 512), n * 512) << block.offset << " read-ahead " << readAhead; }
    }
    EXPECT_EQ(reader.GetPosition(), file.fileSize);
    EXPECT_EQ(reader.Read(data.data(), 512), 0u) << "nothing after the end";
  }
}

}  // namespace
}  // namespace varnel
