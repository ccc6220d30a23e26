#pragma once
#include <cstdint>

#include "records/RvdeBlockHeader.h"

namespace varnel {

// One channel's picture in a block-stream block.
struct ChannelPicture {
  int32_t offset = 0;  // from the start of the block
  int channel = 0;     // 0..3
  int32_t bytes = 0;   // channelBlockCount[channel] x 512
};

// Walks the channel pictures that follow a block's 512-byte header, as the
// loader packed them: each names its channel in the low bits of its byte 10
// and is that channel's block count long. The walk ends at the block's end,
// at a channel whose count is 0 (its data cannot be stepped over), and at a
// picture that would run past the block.
class BlockStreamChannelWalk {
 public:
  BlockStreamChannelWalk(const uint8_t* block, int32_t size);
  // The next picture; false at the end.
  bool Next(ChannelPicture& picture);
  // Where the walk stands: the offset of the next picture, or where it stopped.
  int32_t Offset() const { return offset_; }

 private:
  const uint8_t* block_;
  int32_t size_;
  int32_t offset_;
  RvdeBlockHeader header_{};
  bool ended_ = false;
};

}  // namespace varnel
