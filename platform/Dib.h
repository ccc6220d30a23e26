#pragma once
#include <cstdint>

namespace varnel {

// The device-independent bitmap description that decoders fill and the
// display and export code read: the layout the pictures are described in.
struct BITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // positive: bottom-up rows; negative: top-down
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44);

inline constexpr uint32_t BI_RGB = 0;

// Bytes of one row of a DIB: rows are padded to 4 bytes.
constexpr uint32_t DibRowBytes(int32_t width, uint16_t bitCount) {
  return ((static_cast<uint32_t>(width) * bitCount + 31) / 32) * 4;
}

// The header of a top-down 32-bit picture of width x height (both positive
// and small enough that width * height * 4 fits 32 bits).
constexpr BITMAPINFO TopDown32Info(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
  return info;
}

}  // namespace varnel
