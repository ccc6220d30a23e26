// The player's index, run on written recordings, finds what the writer wrote.
#include <gtest/gtest.h>

#include "backup/BackupFileScan.h"
#include "backup/BlockStreamScan.h"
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
  std::string error;
  ASSERT_TRUE(WriteSample(o, manifest, error)) << error;
  for (const SampleFile& f : manifest.files) {
    BackupFileInfo info;
    EngineState engine;
    ASSERT_EQ(ScanBackupFile(f.path, info, engine), 1) << f.path;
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

TEST(WrittenRecordings, IndexFindsTheLastBlockOfABlockStream) {
  test::ScratchDir dir;
  SampleOptions o;
  o.blockStream = true;
  o.outPath = dir.Path("CAM.rvd");
  o.seconds = 4;
  o.picturesPerSecond = 2;
  SampleManifest manifest;
  std::string error;
  ASSERT_TRUE(WriteSample(o, manifest, error)) << error;
  EngineState engine;
  ASSERT_EQ(ScanBlockStreamFile(o.outPath, engine), 1);
  EXPECT_EQ(engine.currentFirst, 0u);
  EXPECT_EQ(engine.currentLast, manifest.files[0].lastRecord);
  EXPECT_EQ(TimeValue(engine.endTime), TimeValue(manifest.files[0].endTime));
}

}  // namespace
}  // namespace varnel
