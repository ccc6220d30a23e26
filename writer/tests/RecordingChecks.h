#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace varnel::test {

std::vector<uint8_t> ReadWholeFile(const std::string& path);
uint64_t Fnv1a(const std::vector<uint8_t>& bytes);

// A picture as the player's JPEG 2000 decoder leaves it: 32-bit blue, green,
// red, unused pixels, top row first. Width 0 when the decode failed.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
DecodedPicture DecodeJ2K(const uint8_t* data, size_t size);

// The camera number the player reads from a decoded picture's code rows for
// a FrameKind.
int ReadCameraCode(const DecodedPicture& picture, int kind);

// Where a backward scan for the last picture end and the last header ends,
// as the index does it from the start block given: the block holding the
// last 0xD9,0xFF pair at an even offset, and the first header before it
// (isHeader) whose time is later than the file's start (isLater). -1 when
// none.
struct TailScan {
  int64_t pictureEndBlock = -1;
  int64_t lastHeader = -1;
};
template <typename IsHeader>
TailScan ScanBackward(const std::vector<uint8_t>& file, int64_t startBlock, IsHeader isHeader) {
  TailScan scan;
  for (int64_t at = startBlock; at >= 0; at -= 512) {
    if (at + 512 > static_cast<int64_t>(file.size())) return scan;
    const uint8_t* b = file.data() + at;
    if (scan.pictureEndBlock < 0) {
      for (int i = 0; i < 512; i += 2)
        if (b[i] == 0xD9 && b[i + 1] == 0xFF) {
          scan.pictureEndBlock = at;
          break;
        }
    } else if (isHeader(b)) {
      scan.lastHeader = at;
      return scan;
    }
  }
  return scan;
}

}  // namespace varnel::test
