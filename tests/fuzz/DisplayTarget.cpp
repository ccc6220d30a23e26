#include <cstring>
#include <vector>

#include "platform/Dib.h"
#include "records/RvdeBlockHeader.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {

// Byte 0: the store (even: a block-stream channel, odd: a recorder picture);
// byte 1: the layout; byte 2: the camera; then a BITMAPINFOHEADER, then for a
// recorder picture the record's first 516 bytes, then the pixels.
int FuzzDisplay(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 3 + sizeof(BITMAPINFOHEADER);
  if (size < kHead) return 0;
  FuzzHost& shared = SharedHost();
  DisplayManager& display = shared.player.Display();
  // A new layout redraws every cell: only when the input asks for another.
  static const uint8_t cameras[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  if (data[1] % 12 != shared.layout) {
    shared.layout = data[1] % 12;
    display.SetLayout(static_cast<ScreenLayout>(shared.layout), cameras);
  }
  BITMAPINFO info{};
  std::memcpy(&info.bmiHeader, data + 3, sizeof(BITMAPINFOHEADER));
  size_t at = kHead;
  if (data[0] & 1) {
    const size_t recordBytes = std::min<size_t>(516, size - at);
    std::vector<uint8_t> record(data + at, data + at + recordBytes);
    at += recordBytes;
    std::vector<uint8_t> pixels(data + at, data + size);
    display.ShowSplitPicture(info, record.data(), record.size(), pixels.data(), pixels.size());
  } else {
    RvdeBlockHeader block{};
    std::vector<uint8_t> pixels(data + at, data + size);
    display.ShowJpegPicture(info, block, pixels.data(), pixels.size(), static_cast<int8_t>(data[2]) % 6);
  }
  return 0;
}

}  // namespace varnel::fuzz
