#pragma once
#include <cstdint>

#include "playback/EngineParts.h"
#include "playback/PassResult.h"

namespace varnel {

// The walker of block-stream files: finds "RVDE" blocks forward and backward
// and loads the pictures of one channel or of all four into a frame slot.
// Loading thread only.
class BlockStreamLoader {
 public:
  explicit BlockStreamLoader(EngineParts& parts) : p_(parts) {}

  // 0 found (the reader stands after its header), 2 beginning, 3 end, 4 error.
  int FindBlock(bool backward);
  // 0 handed over, 1 nothing to show (or stopping), 4 read error.
  int LoadBlockStreamFrame();
  int PlayBlockStream(int direction);

 private:
  EngineParts& p_;
};

}  // namespace varnel
