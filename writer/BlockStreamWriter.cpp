/*
 * Plans the whole block stream first, then encodes and writes it in windows of blocks.
 * WriteBlockStream settles times, irregular starts, absent channels and picture numbers serially,
 * lets worker threads paint, encode and pass each JPEG through StoreChannelJpeg, then writes each
 * header with its channels' data behind it. Stored sizes have to be known before a header is
 * written, as it gives the position and length of each channel's data. FinishSampleFile gets the
 * file after the last block.
 */
#include "writer/BlockStreamWriter.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "records/FrameHeader.h"
#include "records/RvdeBlockHeader.h"
#include "writer/FileTail.h"
#include "writer/ParallelFor.h"
#include "writer/PictureEncoder.h"
#include "writer/SampleTime.h"
#include "writer/SceneDrawing.h"

namespace varnel {
namespace {

constexpr size_t kEncodeWindow = 64;  // blocks held in memory at a time
constexpr int kJpegQuality = 80;

struct PlannedBlock {
  double at = 0;
  std::array<bool, 4> present{};
  std::array<JpegStart, 4> start{};
  std::array<uint16_t, 4> spare{};
  std::array<uint32_t, 4> pictureNumber{};
  std::array<std::vector<uint8_t>, 4> stored;
  std::array<uint32_t, 4> jpegBytes{};
};

JpegStart StartFor(int64_t block, int channel) {
  // Steps of 3 modulo 10 take a channel through the ten cases once in ten blocks. Block 2 gives
  // channels 0 to 3 the values 6, 7, 8 and 9, so its four starts are all irregular.
  switch ((block * 3 + channel) % 10) {
    case 6: return JpegStart::SpareLeadingByte;
    // Without its leading 0xFF, byte 10 of a stream is the JFIF major version
    // (1), which only channel 1's number leaves intact.
    case 7: return channel == 1 ? JpegStart::MissingLeadingFF : JpegStart::Regular;
    case 8: return JpegStart::TwoSpareBytes;
    case 9: return JpegStart::MissingEndMarker;
    default: return JpegStart::Regular;
  }
}

}  // namespace

std::vector<uint8_t> StoreChannelJpeg(const std::vector<uint8_t>& jpeg, JpegStart start, int channel,
                                      uint16_t spareBytes) {
  std::vector<uint8_t> s;
  s.reserve(jpeg.size() + 1024);
  switch (start) {
    case JpegStart::SpareLeadingByte:
      s.push_back(0xFF);
      s.insert(s.end(), jpeg.begin(), jpeg.end());
      break;
    case JpegStart::MissingLeadingFF: s.insert(s.end(), jpeg.begin() + 1, jpeg.end()); break;
    case JpegStart::TwoSpareBytes:
      s.push_back(static_cast<uint8_t>(spareBytes));
      s.push_back(static_cast<uint8_t>(spareBytes >> 8));
      s.insert(s.end(), jpeg.begin(), jpeg.end());
      break;
    case JpegStart::MissingEndMarker: s.assign(jpeg.begin(), jpeg.end() - 2); break;
    case JpegStart::Regular: s = jpeg; break;
  }
  // Byte 10 is counted in the stored stream, after the start was changed: with two spare bytes it
  // is the JPEG's own byte 8.
  if (s.size() > 10) s[10] = static_cast<uint8_t>((s[10] & ~3u) | static_cast<unsigned>(channel & 3));
  // A 5,000-byte stream has its 0xD9 at 4,999, and the fill byte moves it to 5,000. Without an end
  // marker the last two bytes are picture data and stay together.
  if (start != JpegStart::MissingEndMarker && (s.size() - 1) % 2 != 0) {
    // A fill byte before the end marker moves its 0xD9 to an even offset.
    s.insert(s.end() - 2, 0xFF);
  }
  // The fill holds no 0xD9, so WriteBlockStream can search back from the end for the marker.
  s.resize((s.size() + kBlockSize - 1) / kBlockSize * kBlockSize, 0xFF);
  return s;
}

Result<void> WriteBlockStream(const SampleOptions& o, SampleManifest& manifest, WrittenFiles& written) {
  const int64_t count = static_cast<int64_t>(std::floor(o.seconds * o.picturesPerSecond));
  std::mt19937 rng(o.seed);
  const int width = o.pictureWidth > 0 ? o.pictureWidth : o.ntsc ? 352 : 720;
  const int height = o.pictureHeight > 0 ? o.pictureHeight : o.ntsc ? 240 : 288;
  uint64_t blockNumber = (uint64_t{1} << 32) - 1000 - rng() % 4000;  // 64-bit differences matter

  std::vector<PlannedBlock> blocks(static_cast<size_t>(count));
  std::array<uint32_t, 4> pictureCount{};
  for (int64_t i = 0; i < count; ++i) {
    PlannedBlock& b = blocks[static_cast<size_t>(i)];
    b.at = static_cast<double>(i) / o.picturesPerSecond;
    // No block for gapSeconds from gapAt on: the recorder stopped, the clock went on.
    if (o.gapAt >= 0 && b.at >= o.gapAt) b.at += o.gapSeconds;
    // Blocks 4, 13, 22 and 31 lack channels 0, 1, 2 and 3 in turn, unless one is the last. A
    // whole, regular last block ends the pictures with an end marker.
    const bool last = i + 1 == count;
    for (int c = 0; c < 4; ++c) {
      // Now and then a channel has nothing to give; the last block is whole and regular.
      b.present[c] = last || !(i % 9 == 4 && c == static_cast<int>((i / 9) % 4));
      b.start[c] = last ? JpegStart::Regular : StartFor(i, c);
      // Drawn for absent and regular channels too, so the number of draws depends on the block
      // count alone.
      b.spare[c] = static_cast<uint16_t>(rng());
      if (b.present[c]) b.pictureNumber[c] = pictureCount[c]++;
    }
  }

  manifest = {};
  manifest.cameras = 4;
  manifest.ntsc = o.ntsc;
  OutputFile file;
  if (auto created = file.Create(o.outPath); !created) return created;
  SampleFile info;
  info.path = o.outPath;
  info.firstRecord = 0;

  for (size_t from = 0; from < blocks.size(); from += kEncodeWindow) {
    const size_t to = std::min(blocks.size(), from + kEncodeWindow);
    // Job k is channel k % 4 of block from + k / 4. Jobs write to separate elements, so they need
    // no lock.
    const bool encoded = ParallelFor((to - from) * 4, o.threads, [&](size_t k) {
      PlannedBlock& b = blocks[from + k / 4];
      const int c = static_cast<int>(k % 4);
      if (!b.present[c]) return true;
      const RecTime time = AddSeconds(o.start, static_cast<int64_t>(std::floor(b.at)));
      RgbImage image(width, height);
      PaintCameraScene(image, {0, 0, width, height}, c, b.pictureNumber[c], TimeOfDayText(time));
      auto jpeg = PictureEncoder::Jpeg(image, kJpegQuality);
      // StoreChannelJpeg cuts and inserts at the ends of the stream, so it must not get an almost
      // empty one.
      if (!jpeg || jpeg->size() < 16) return false;
      b.stored[c] = StoreChannelJpeg(*jpeg, b.start[c], c, b.spare[c]);
      b.jpegBytes[c] = static_cast<uint32_t>(jpeg->size());
      return true;
    });
    if (!encoded) return Error{ErrorKind::System, "cannot encode a picture"};
    for (size_t i = from; i < to; ++i) {
      PlannedBlock& b = blocks[i];
      const RecTime time = AddSeconds(o.start, static_cast<int64_t>(std::floor(b.at)));
      RvdeBlockHeader h{};
      std::memcpy(h.magic, "RVDE", 4);
      h.ownBlock = blockNumber;
      uint64_t nextData = blockNumber + 1;
      SampleBlock m;
      m.offset = static_cast<uint32_t>(file.Position());
      m.time = time;
      m.width = width;
      m.height = height;
      for (int c = 0; c < 4; ++c) {
        const uint32_t n = static_cast<uint32_t>(b.stored[c].size() / kBlockSize);
        // An absent channel has count 0 and shares its start with the next one: for own block N
        // and counts 10, 0, 12, 11 the starts are N+1, N+11, N+11 and N+23, and the next header is
        // N+34.
        h.channelBlock[c] = nextData;
        h.channelBlockCount[c] = n;
        nextData += n;
        m.channelBlockCount[c] = n;
        m.start[c] = b.start[c];
        m.jpegBytes[c] = b.present[c] ? static_cast<uint32_t>(b.stored[c].size()) : 0;
      }
      h.yearOffset = static_cast<uint8_t>(time.year - 1996);
      h.month = static_cast<uint8_t>(time.month);
      h.day = static_cast<uint8_t>(time.day);
      h.hour = static_cast<uint8_t>(time.hour);
      h.minute = static_cast<uint8_t>(time.minute);
      h.second = static_cast<uint8_t>(time.second);
      uint8_t header[kBlockSize];
      h.ToBytes(header);
      const uint64_t size = (nextData - blockNumber) * kBlockSize;
      if (file.Position() + size > UINT32_MAX)
        return Error{ErrorKind::TooLarge, "recording too large for one file: give fewer seconds"};
      if (auto wrote = file.Write(header, sizeof header); !wrote) return wrote;
      for (int c = 0; c < 4; ++c) {
        if (b.stored[c].empty()) continue;
        const uint64_t at = file.Position();
        // Without an end marker, a 0xD9 found here would be picture data, so the value from an
        // earlier channel stays. The last block is regular, so the final value comes from its
        // channel 3.
        if (b.start[c] != JpegStart::MissingEndMarker) {
          // Where the last 0xD9 of the stored stream sits.
          size_t d9 = b.stored[c].size();
          while (d9 > 0 && b.stored[c][d9 - 1] != 0xD9) --d9;
          info.lastPictureEndBlock = static_cast<uint32_t>((at + d9 - 1) / kBlockSize * kBlockSize);
        }
        if (auto wrote = file.Write(b.stored[c].data(), b.stored[c].size()); !wrote) return wrote;
        // Released once written, so finished windows do not pile up in memory.
        b.stored[c] = {};
      }
      blockNumber = nextData;
      if (i == 0) info.startTime = time;
      info.endTime = time;
      info.lastRecord = m.offset;
      ++info.recordCount;
      manifest.blocks.push_back(m);
    }
  }
  return FinishSampleFile(file, o.tail, rng, info, written, manifest);
}

}  // namespace varnel
