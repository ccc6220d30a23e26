/*
 * Steps through a block picture by picture; each Next moves offset_ past the picture it reports,
 * and ended_ stays set after the first refusal.
 */
#include "display/BlockStreamChannels.h"

namespace varnel {

BlockStreamChannelWalk::BlockStreamChannelWalk(const uint8_t* block, int32_t size)
    : block_(block), size_(size), offset_(static_cast<int32_t>(sizeof(RvdeBlockHeader))) {
  if (!block || size < static_cast<int32_t>(sizeof(RvdeBlockHeader))) ended_ = true;
  else header_ = RvdeBlockHeader::FromBytes(block);
}

bool BlockStreamChannelWalk::Next(ChannelPicture& picture) {
  // More than 10 bytes must remain, or reading byte 10 would pass the block's end.
  if (ended_ || offset_ >= size_ || size_ - offset_ <= 10) return ended_ = true, false;
  const int channel = block_[offset_ + 10] & 3;
  const uint64_t bytes = uint64_t{header_.channelBlockCount[channel]} * 512;
  if (bytes == 0 || bytes > static_cast<uint64_t>(size_ - offset_)) return ended_ = true, false;
  picture = {offset_, channel, static_cast<int32_t>(bytes)};
  offset_ += static_cast<int32_t>(bytes);
  return true;
}

}  // namespace varnel
