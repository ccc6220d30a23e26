#include "display/CameraCodeReader.h"

#include <cstring>

namespace varnel {
namespace {

constexpr int kBlockPixels = 8;

// Pixel p of memory row r, as the recorders address it: by picture width, not
// by padded row length (the same thing at 32 bits).
uint32_t PixelAt(const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, int row, int column) {
  const uint64_t index = uint64_t(row) * uint64_t(info.bmiHeader.biWidth) + uint64_t(column);
  const uint64_t at = index * 4;
  if (at + 4 > pixelBytes) return 0;
  uint32_t value;
  std::memcpy(&value, pixels + at, sizeof value);
  return value;
}

// Mean colour value (blue + 256 green + 65536 red) of 8 pixels above the middle grey.
bool ColourBlock(const BITMAPINFO& info, const uint8_t* pixels, size_t bytes, int row, int column) {
  uint64_t sum = 0;
  for (int i = 0; i < kBlockPixels; ++i) sum += PixelAt(info, pixels, bytes, row, column + i) & 0xFFFFFF;
  return sum / kBlockPixels > 0x800000;
}

// Mean blue byte of 8 pixels above 128.
bool BlueBlock(const BITMAPINFO& info, const uint8_t* pixels, size_t bytes, int column) {
  uint32_t sum = 0;
  for (int i = 0; i < kBlockPixels; ++i) sum += PixelAt(info, pixels, bytes, 0, column + i) & 0xFF;
  return sum / kBlockPixels > 128;
}

int TypeTwoCamera(FrameKind kind, int t) {
  if (kind == 11) {
    if (t >= 1 && t <= 7) return t;
    if (t >= 16 && t <= 23) return t - 8;
    return 0;
  }
  if (t >= 1 && t <= 3) return t;
  if (t >= 16 && t <= 19) return t - 12;
  return 0;
}

constexpr int kWide[4] = {268, 300, 332, 364};  // kinds 0..5, row 1
constexpr int kNarrow[4] = {64, 80, 96, 112};   // kinds 6..8, row 0
constexpr int kBlueBits = 8;                    // the others: row 0 from column 8, every 32

int BlueColumn(int bit) { return 8 + 32 * bit; }

}  // namespace

RECT CameraCodeArea(FrameKind kind) {
  if (kind >= 0 && kind <= 5) return {kWide[0], 1, kWide[3] + kBlockPixels, 2};
  if (kind >= 0 && kind <= 8) return {kNarrow[0], 0, kNarrow[3] + kBlockPixels, 1};
  return {BlueColumn(0), 0, BlueColumn(kBlueBits - 1) + kBlockPixels, 1};
}

int ReadCameraCode(const BITMAPINFO& info, const uint8_t* pixels, size_t pixelBytes, FrameKind kind) {
  if (info.bmiHeader.biBitCount != 32 || info.bmiHeader.biWidth <= 0 || !pixels) return 0;
  if (kind >= 0 && kind <= 8) {
    const int* columns = kind <= 5 ? kWide : kNarrow;
    const int row = kind <= 5 ? 1 : 0;
    int code = 0;
    for (int bit = 0; bit < 4; ++bit)
      code = code << 1 | (ColourBlock(info, pixels, pixelBytes, row, columns[bit]) ? 1 : 0);
    return code;
  }
  int v = 0;
  for (int bit = 0; bit < kBlueBits; ++bit) v = v << 1 | (BlueBlock(info, pixels, pixelBytes, BlueColumn(bit)) ? 1 : 0);
  return TypeTwoCamera(kind, v & 0x1F);
}

}  // namespace varnel
