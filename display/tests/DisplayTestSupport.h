#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "display/DisplayManager.h"
#include "platform/Dib.h"
#include "tests/support/UiTestEnvironment.h"

namespace varnel::test {

// A hidden top-level window that hosts a display of width x height.
class DisplayHost {
 public:
  DisplayHost(int32_t width, int32_t height, ScreenLayout layout);
  ~DisplayHost();
  DisplayManager display;
  HWND host;
};

// A 32-bit top-down picture as the JPEG 2000 decoder leaves it.
struct TestPicture {
  BITMAPINFO info{};
  std::vector<uint8_t> pixels;
  TestPicture(int32_t width, int32_t height, uint16_t bits = 32);
  size_t RowBytes() const { return DibRowBytes(info.bmiHeader.biWidth, info.bmiHeader.biBitCount); }
  uint8_t* Row(int r) { return pixels.data() + size_t(r) * RowBytes(); }
  // Each row filled with its own pattern: byte i of row r = (r * 7 + i) & 0xFF.
  void FillRowPattern();
  // Pixels [column, column + 8) of a row set to a colour value (0x00RRGGBB).
  void Block(int row, int column, uint32_t value);
};

}  // namespace varnel::test
