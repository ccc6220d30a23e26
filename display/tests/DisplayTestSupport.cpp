/*
 * Builds what the display tests draw on and draw from: a borderless window with a display created
 * on it, and pictures in memory with known pixels. The host must outlive its display, so the
 * destructor takes them down in reverse order of creation.
 */
#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/Window.h"

namespace varnel::test {
namespace {

LRESULT HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

DisplayHost::DisplayHost(int32_t width, int32_t height, ScreenLayout layout) {
  (void)TestApp();
  WNDCLASS c;
  c.lpfnWndProc = HostProcedure;
  c.lpszClassName = u"DisplayTestHost";
  RegisterClass(c);
  host = CreateWindow(u"DisplayTestHost", u"", WS_POPUP, 0, 0, width, height, nullptr, 0, kModuleInstance, nullptr);
  EXPECT_TRUE(display.CreateDisplay(host, {0, 0, width, height}, layout));
}

DisplayHost::~DisplayHost() {
  display.DestroyDisplay();
  DestroyWindow(host);
}

TestPicture::TestPicture(int32_t width, int32_t height, uint16_t bits) {
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  // A negative height marks the rows as top-down; biSizeImage below still uses the positive
  // height.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biSizeImage = DibRowBytes(width, bits) * static_cast<uint32_t>(height);
  pixels.assign(info.bmiHeader.biSizeImage, 0);
}

void TestPicture::FillRowPattern() {
  const int rows = -info.bmiHeader.biHeight;
  for (int r = 0; r < rows; ++r)
    for (size_t i = 0; i < RowBytes(); ++i) Row(r)[i] = static_cast<uint8_t>(r * 7 + i);
}

void TestPicture::Block(int row, int column, uint32_t value) {
  // Four bytes a pixel, so this needs a 32-bit picture and column + 8 within its width.
  for (int i = 0; i < 8; ++i) std::memcpy(Row(row) + size_t(column + i) * 4, &value, 4);
}

}  // namespace varnel::test
