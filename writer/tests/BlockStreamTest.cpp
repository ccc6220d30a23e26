// Block-stream files written by the sample writer: the block headers, the
// channel layout the render path walks, and the irregular JPEG starts.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <set>

#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"
#include "writer/BlockStreamWriter.h"
#include "writer/SampleWriter.h"
#include "writer/tests/SampleFixture.h"

namespace varnel {
namespace {

using test::ReadWholeFile;
using test::ScratchDir;

constexpr uint32_t kUnit = 655'360;
const uint8_t kSoi[4] = {0xFF, 0xD8, 0xFF, 0xE0};

// The repair a player makes before decoding (known irregular starts, a
// missing end marker), so that the stored streams can be decoded here.
std::vector<uint8_t> Repaired(const uint8_t* s, size_t n) {
  std::vector<uint8_t> out;
  if (std::memcmp(s, kSoi, 4) == 0) out.assign(s, s + n);
  else if (s[0] == 0xFF && std::memcmp(s + 1, kSoi, 4) == 0) out.assign(s + 1, s + n);
  else if (s[0] == 0xD8 && s[1] == 0xFF && s[2] == 0xE0) { out.push_back(0xFF); out.insert(out.end(), s, s + n); }
  else if (std::memcmp(s + 2, kSoi, 4) == 0) out.assign(s + 2, s + n);
  else return {};
  if (out[out.size() - 2] != 0xFF || out.back() != 0xD9) { out.push_back(0xFF); out.push_back(0xD9); }
  return out;
}

bool DecodesTo(const std::vector<uint8_t>& jpeg, int width, int height) {
  tjhandle handle = tjInitDecompress();
  int w = 0, h = 0, sub = 0, space = 0;
  bool ok = tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &w, &h, &sub, &space) == 0 && w == width &&
            h == height;
  if (ok) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    ok = tjDecompress2(handle, jpeg.data(), jpeg.size(), pixels.data(), w, 0, h, TJPF_BGR, 0) == 0;
    if (!ok) std::printf("%s\n", tjGetErrorStr2(handle));
  }
  tjDestroy(handle);
  return ok;
}

TEST(BlockStream, BlocksHoldTheirChannelsAsTheRenderPathWalksThem) {
  ScratchDir dir;
  SampleOptions o;
  o.blockStream = true;
  o.outPath = dir.Path("CAM.rvd");
  o.seconds = 6;
  o.picturesPerSecond = 3;
  o.seed = 5;
  SampleManifest manifest;
  std::string error;
  ASSERT_TRUE(WriteSample(o, manifest, error)) << error;
  ASSERT_EQ(manifest.files.size(), 1u);
  const SampleFile& info = manifest.files[0];
  const auto bytes = ReadWholeFile(info.path);
  ASSERT_EQ(bytes.size(), info.fileSize);
  EXPECT_GE(bytes.size(), 3u * kUnit);
  EXPECT_GE(bytes.size() - info.recordsEnd, kUnit + 512u);
  ASSERT_EQ(manifest.blocks.size(), 18u);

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
      const uint32_t n = h.channelBlockCount[c] * 512;
      ASSERT_NE(n, 0u);
      ASSERT_TRUE(channels.insert(c).second) << "channel " << c << " twice";
      EXPECT_EQ(ChannelDataDistance(h, c), static_cast<int32_t>(at));
      EXPECT_FALSE(IsRecordKind(FirstWord(data)));
      starts.insert(m.start[c]);
      switch (m.start[c]) {
        case JpegStart::Regular:
        case JpegStart::MissingEndMarker: EXPECT_EQ(std::memcmp(data, kSoi, 4), 0); break;
        case JpegStart::SpareLeadingByte: EXPECT_EQ(std::memcmp(data, "\xFF\xFF\xD8\xFF\xE0", 5), 0); break;
        case JpegStart::MissingLeadingFF: EXPECT_EQ(std::memcmp(data, "\xD8\xFF\xE0", 3), 0); break;
        case JpegStart::TwoSpareBytes: EXPECT_EQ(std::memcmp(data + 2, kSoi, 4), 0); break;
      }
      // Padding is 0xFF; a kept end marker has its 0xD9 on an even offset, followed by padding.
      size_t end = n;
      while (end > 0 && data[end - 1] == 0xFF) --end;
      ASSERT_GT(end, 0u);
      if (m.start[c] == JpegStart::MissingEndMarker) {
        EXPECT_FALSE(data[end - 1] == 0xD9 && data[end - 2] == 0xFF);
      } else {
        EXPECT_EQ(data[end - 1], 0xD9);
        EXPECT_EQ((offset + at + end - 1) % 2, 0u);
        EXPECT_LT(end, n);
      }
      EXPECT_TRUE(DecodesTo(Repaired(data, n), m.width, m.height)) << "block " << offset << " channel " << c << " start " << static_cast<int>(m.start[c]);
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
  auto isLaterBlock = [&](const uint8_t* b) {
    return IsRvdeMagic(b) && IsEarlier(startTime, RecTimeOf(RvdeBlockHeader::FromBytes(b)));
  };
  for (const int64_t start : {static_cast<int64_t>(bytes.size()) - 1024,
                              static_cast<int64_t>(bytes.size() / kUnit) * kUnit - kUnit - 512}) {
    const auto scan = test::ScanBackward(bytes, start, isLaterBlock);
    EXPECT_EQ(scan.pictureEndBlock, info.lastPictureEndBlock);
    EXPECT_EQ(scan.lastHeader, info.lastRecord);
  }
}

TEST(BlockStream, StoredChannelKeepsItsNumberAndAnEvenEndMarker) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01};
  for (size_t extra : {0, 1}) {
    std::vector<uint8_t> j = jpeg;
    j.insert(j.end(), 100 + extra, 0x11);
    j.push_back(0xFF);
    j.push_back(0xD9);
    const auto stored = StoreChannelJpeg(j, JpegStart::Regular, 3, 0);
    ASSERT_EQ(stored.size(), 512u);
    EXPECT_EQ(stored[10] & 3, 3);
    size_t end = stored.size();
    while (stored[end - 1] == 0xFF) --end;
    EXPECT_EQ(stored[end - 1], 0xD9);
    EXPECT_EQ((end - 1) % 2, 0u);
    EXPECT_EQ(stored[end - 2], 0xFF);
  }
}

}  // namespace
}  // namespace varnel
