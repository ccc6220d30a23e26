// Block-stream files written by the sample writer: the block headers, the
// channel layout the render path walks, and the irregular JPEG starts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "display/CImageCodec.h"
#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"
#include "tests/support/Succeeded.h"
#include "writer/BlockStreamWriter.h"
#include "writer/SampleWriter.h"
#include "writer/tests/RecordingChecks.h"

namespace varnel {
namespace {

using test::ReadWholeFile;
using test::ScratchDir;
using test::Succeeded;

// This is 640 KB, or 1,280 blocks of 512 bytes.
constexpr uint32_t kUnit = 655'360;
const uint8_t kSoi[4] = {0xFF, 0xD8, 0xFF, 0xE0};

// Decoded as the player does, start and end repairs included.
bool DecodesTo(const uint8_t* data, uint32_t n, int width, int height) {
  // One codec serves every call. The decode result is tested first, so w and h are compared only
  // after a decode that succeeded.
  static CImageCodec codec;
  std::vector<uint8_t> pixels(CImageCodec::kDestinationBytes);
  int32_t w = 0, h = 0;
  BITMAPINFO info{};
  return codec.DecodeJpeg(data, static_cast<int32_t>(n), pixels.data(), w, h, info) && w == width && h == height;
}

class BlockStreamTest : public testing::TestWithParam<bool> {};

// Goes through the file twice: forward, where offset adds up header and channel lengths and has to
// land on each manifest block, then backward from the tail with ScanBackward.
TEST_P(BlockStreamTest, BlocksHoldTheirChannelsAsTheRenderPathWalksThem) {
  ScratchDir dir;
  SampleOptions o;
  o.ntsc = GetParam();
  o.blockStream = true;
  o.outPath = dir.Path("CAM.rvd");
  o.seconds = 6;
  o.picturesPerSecond = 3;
  o.seed = 5;
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(o, manifest)));
  ASSERT_EQ(manifest.files.size(), 1u);
  const SampleFile& info = manifest.files[0];
  const auto bytes = ReadWholeFile(info.path);
  ASSERT_EQ(bytes.size(), info.fileSize);
  EXPECT_GE(bytes.size(), 3u * kUnit);
  // The scan from the second-to-last block therefore has to cross more than a whole unit before it
  // meets any recorded data.
  EXPECT_GE(bytes.size() - info.recordsEnd, kUnit + 512u);
  // Six seconds at three pictures a second give 18 blocks.
  ASSERT_EQ(manifest.blocks.size(), 18u);
  EXPECT_EQ(manifest.blocks[0].width, o.ntsc ? 352 : 720);
  EXPECT_EQ(manifest.blocks[0].height, o.ntsc ? 240 : 288);

  std::set<JpegStart> starts;
  bool someChannelAbsent = false;
  uint32_t offset = 0;
  for (const SampleBlock& m : manifest.blocks) {
    ASSERT_EQ(m.offset, offset);
    ASSERT_TRUE(IsRvdeMagic(&bytes[offset]));
    EXPECT_EQ(ClassifyFrameKind(&bytes[offset]), kRvdeFrameKind);
    EXPECT_FALSE(IsRecordKind(FirstWord(&bytes[offset])));
    const RvdeBlockHeader h = RvdeBlockHeader::FromBytes(&bytes[offset]);
    EXPECT_EQ(TimeValue(RecTimeOf(h)), TimeValue(m.time));
    uint32_t total = 0;
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(h.channelBlockCount[c], m.channelBlockCount[c]);
      total += h.channelBlockCount[c];
    }
    // The render path's walk: the channel in byte 10, its length from the header.
    uint32_t at = 512;
    std::set<int> channels;
    while (at < 512 + total * 512) {
      const uint8_t* data = &bytes[offset + at];
      const int c = data[10] & 3;
      // The header counts channel data in 512-byte blocks, padding included: a count of 3 gives
      // 1,536 bytes.
      const uint32_t n = h.channelBlockCount[c] * 512;
      // A zero length would leave at unchanged and the loop would never end, so this must stop the
      // test.
      ASSERT_NE(n, 0u);
      // As no channel may repeat, the walk reaches the end only by visiting every channel that has
      // a count: counts of 4, 0, 2 and 1 end it at 512 + 7 * 512 = 4,096.
      ASSERT_TRUE(channels.insert(c).second) << "channel " << c << " twice";
      EXPECT_EQ(ChannelDataDistance(h, c), static_cast<int32_t>(at));
      EXPECT_FALSE(IsRecordKind(FirstWord(data)));
      starts.insert(m.start[c]);
      switch (m.start[c]) {
        case JpegStart::Regular:
        case JpegStart::MissingEndMarker: EXPECT_EQ(std::memcmp(data, kSoi, 4), 0); break;
        case JpegStart::SpareLeadingByte: EXPECT_EQ(std::memcmp(data, "\xFF\xFF\xD8\xFF\xE0", 5), 0); break;
        case JpegStart::MissingLeadingFF: EXPECT_EQ(std::memcmp(data, "\xD8\xFF\xE0", 3), 0); break;
        // The two spare bytes may hold anything; only the marker after them is compared.
        case JpegStart::TwoSpareBytes: EXPECT_EQ(std::memcmp(data + 2, kSoi, 4), 0); break;
      }
      // Padding is 0xFF; a kept end marker has its 0xD9 on an even offset, followed by padding.
      size_t end = n;
      while (end > 0 && data[end - 1] == 0xFF) --end;
      // Data made up entirely of 0xFF would leave end at 0, and the reads of data[end - 1] below
      // need at least one other byte.
      ASSERT_GT(end, 0u);
      if (m.start[c] == JpegStart::MissingEndMarker) {
        EXPECT_FALSE(data[end - 1] == 0xD9 && data[end - 2] == 0xFF);
      } else {
        EXPECT_EQ(data[end - 1], 0xD9);
        // ScanBackward tests even offsets only, so a 0xD9 on an odd one would be passed over.
        EXPECT_EQ((offset + at + end - 1) % 2, 0u);
        // At least one padding byte has to follow, since the scan looks for 0xD9 and 0xFF
        // together.
        EXPECT_LT(end, n);
      }
      // The decoder gets the full stored length, padding and irregular start included.
      EXPECT_TRUE(DecodesTo(data, n, m.width, m.height))
          << "block " << offset << " channel " << c << " start " << static_cast<int>(m.start[c]);
      at += n;
    }
    EXPECT_EQ(at, 512 + total * 512);
    if (channels.size() < 4) someChannelAbsent = true;
    offset += at;
  }
  EXPECT_EQ(offset, info.recordsEnd);
  EXPECT_EQ(manifest.blocks.back().offset, info.lastRecord);
  EXPECT_TRUE(someChannelAbsent);
  EXPECT_EQ(starts.size(), 5u) << "every start irregularity appears";

  // Both backward scans (from the second-to-last block, and from before the
  // last whole unit) pass the tail and find the last block.
  const RecTime startTime = manifest.blocks.front().time;
  // The magic is tested first, so tail bytes and channel data without it are not parsed as a
  // header.
  auto isLaterBlock = [&](const uint8_t* b) {
    return IsRvdeMagic(b) && IsEarlier(startTime, RecTimeOf(RvdeBlockHeader::FromBytes(b)));
  };
  // For a file of exactly three units the second start is 1,966,080 - 655,360 - 512 = 1,310,208, a
  // multiple of 512 as the scan's steps require.
  for (const int64_t start :
       {static_cast<int64_t>(bytes.size()) - 1024, static_cast<int64_t>(bytes.size() / kUnit) * kUnit - kUnit - 512}) {
    const auto scan = test::ScanBackward(bytes, start, isLaterBlock);
    EXPECT_EQ(scan.pictureEndBlock, info.lastPictureEndBlock);
    EXPECT_EQ(scan.lastHeader, info.lastRecord);
  }
}

INSTANTIATE_TEST_SUITE_P(Pacing, BlockStreamTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "ntsc" : "pal"; });

TEST(BlockStream, StoredChannelKeepsItsNumberAndAnEvenEndMarker) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01};
  // The 0xD9 sits at index 114 of the first input and 115 of the second, so one is already even
  // and the other has to be moved.
  for (size_t extra : {0, 1}) {
    std::vector<uint8_t> j = jpeg;
    j.insert(j.end(), 100 + extra, 0x11);
    j.push_back(0xFF);
    j.push_back(0xD9);
    const auto stored = StoreChannelJpeg(j, JpegStart::Regular, 3, 0);
    ASSERT_EQ(stored.size(), 512u);
    // Byte 10 of the input is the zero that ends "JFIF", so the 3 read here comes from the channel
    // argument.
    EXPECT_EQ(stored[10] & 3, 3);
    size_t end = stored.size();
    while (stored[end - 1] == 0xFF) --end;
    EXPECT_EQ(stored[end - 1], 0xD9);
    EXPECT_EQ((end - 1) % 2, 0u);
    // The marker's own 0xFF must still come directly before 0xD9, so evening the offset may not
    // split the pair.
    EXPECT_EQ(stored[end - 2], 0xFF);
  }
}

}  // namespace
}  // namespace varnel
