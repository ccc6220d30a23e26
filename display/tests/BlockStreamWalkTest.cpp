// The walk over the channel pictures of a block-stream block.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "display/BlockStreamChannels.h"

namespace varnel {
namespace {

// The offset at which the walk ended is kept too, even when it found no picture.
struct Walked {
  std::vector<ChannelPicture> pictures;
  int32_t stop;
};

Walked Walk(const std::vector<uint8_t>& block, int32_t size) {
  BlockStreamChannelWalk walk(block.data(), size);
  Walked w;
  ChannelPicture p;
  while (walk.Next(p)) w.pictures.push_back(p);
  EXPECT_FALSE(walk.Next(p)) << "an ended walk stays ended";
  w.stop = walk.Offset();
  return w;
}

// Everything after the header is zero, so a picture names channel 0 until NameChannel says
// otherwise. The size must leave room for the header.
std::vector<uint8_t> Block(std::array<uint32_t, 4> counts, size_t size) {
  std::vector<uint8_t> block(size, 0);
  RvdeBlockHeader header{};
  std::memcpy(header.magic, "RVDE", 4);
  for (int c = 0; c < 4; ++c) header.channelBlockCount[c] = counts[c];
  header.ToBytes(block.data());
  return block;
}

// The channel byte lies 10 bytes into a picture, so at least 11 bytes must be there to read it.
void NameChannel(std::vector<uint8_t>& block, size_t offset, uint8_t channel) { block[offset + 10] = channel; }

// Counts are in units of 512 bytes: 512 + 8 x 512 = 4,608, then + 6 x 512 = 7,680, then + 7 x 512
// = 11,264, the end of the block. Channel 1 has a count of 0 and takes no space.
TEST(BlockStreamWalk, ChannelsZeroTwoAndThree) {
  auto block = Block({8, 0, 6, 7}, 11'264);
  NameChannel(block, 512, 0xFC);  // only the low two bits count
  NameChannel(block, 4'608, 2);
  NameChannel(block, 7'680, 3);
  const Walked w = Walk(block, 11'264);
  ASSERT_EQ(w.pictures.size(), 3u);
  const int32_t offsets[] = {512, 4'608, 7'680};
  const int channels[] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.pictures[i].offset, offsets[i]);
    EXPECT_EQ(w.pictures[i].channel, channels[i]);
  }
  EXPECT_EQ(w.pictures[2].bytes, 7 * 512);
  EXPECT_EQ(w.stop, 11'264);
}

// The header still counts three channels, but the length comes from the channel the picture names:
// 6 x 512 = 3,072 bytes fill the block exactly.
TEST(BlockStreamWalk, OneSelectedChannel) {
  auto block = Block({8, 0, 6, 7}, 512 + 3'072);
  NameChannel(block, 512, 2);
  const Walked w = Walk(block, 512 + 3'072);
  ASSERT_EQ(w.pictures.size(), 1u);
  EXPECT_EQ(w.pictures[0].channel, 2);
}

// With a count of 8 in 4,096 bytes the picture would end at 4,608. A count of 0xFFFFFFFF times 512
// wraps to -512 in 32 bits, which would slip under a plain upper bound. With 10 bytes left the
// channel byte is just out of reach.
TEST(BlockStreamWalk, StopsWhereItCannotGoOn) {
  const struct {
    const char* what;
    std::array<uint32_t, 4> counts;
    size_t bufferSize;
    int32_t size;
    size_t pictures;
    int32_t stop;
  } cases[] = {
      {"a channel whose count is 0", {8, 0, 6, 7}, 11'264, 11'264, 1, 4'608},
      {"data that would run past the slot", {8, 0, 0, 0}, 4'096, 4'096, 0, 512},
      {"a count whose bytes overflow", {0xFFFFFFFF, 0, 0, 0}, 4'096, 4'096, 0, 512},
      {"a rest too short to name its channel", {1, 0, 0, 0}, 1'040, 512 + 10, 0, 512},
      {"a slot without channel data", {1, 0, 0, 0}, 512, 512, 0, 512},
      {"a slot shorter than its header", {1, 0, 0, 0}, 512, 100, 0, 512},
  };
  for (const auto& c : cases) {
    auto block = Block(c.counts, c.bufferSize);
    // The check keeps the write inside the smaller buffers; only the first case is large enough to
    // have a second picture.
    if (c.bufferSize >= 4'608 + 11) NameChannel(block, 4'608, 1);  // second picture: channel 1, count 0
    const Walked w = Walk(block, c.size);
    EXPECT_EQ(w.pictures.size(), c.pictures) << c.what;
    EXPECT_EQ(w.stop, c.stop) << c.what;
  }
  BlockStreamChannelWalk none(nullptr, 11'264);
  ChannelPicture p;
  EXPECT_FALSE(none.Next(p));
}

}  // namespace
}  // namespace varnel
