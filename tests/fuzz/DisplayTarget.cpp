#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "display/DisplayManager.h"
#include "platform/Dib.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "records/RvdeBlockHeader.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {
namespace {

LRESULT HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// One display in a hidden host window for the whole process, as the player has.
struct DisplayBench {
  DisplayBench() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = std::make_unique<Application>();
    WNDCLASS c;
    c.lpfnWndProc = HostProcedure;
    c.lpszClassName = u"FuzzDisplayHost";
    RegisterClass(c);
    host = CreateWindow(u"FuzzDisplayHost", u"", WS_POPUP, 0, 0, 704, 480, nullptr, 0, kModuleInstance, nullptr);
    display.CreateDisplay(host, {0, 0, 704, 480}, kDefaultLayout);
  }
  std::unique_ptr<Application> app;
  HWND host = nullptr;
  DisplayManager display;
};

DisplayBench& Bench() {
  static DisplayBench* bench = new DisplayBench;  // lives as long as the process
  return *bench;
}

}  // namespace

// Byte 0: the store (even: a block-stream channel, odd: a recorder picture);
// byte 1: the layout; byte 2: the camera; then a BITMAPINFOHEADER, then for a
// recorder picture the record's first 516 bytes, then the pixels.
int FuzzDisplay(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 3 + sizeof(BITMAPINFOHEADER);
  if (size < kHead) return 0;
  DisplayBench& bench = Bench();
  static const uint8_t cameras[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  bench.display.SetLayout(data[1] % 12, cameras);
  BITMAPINFO info{};
  std::memcpy(&info.bmiHeader, data + 3, sizeof(BITMAPINFOHEADER));
  size_t at = kHead;
  if (data[0] & 1) {
    const size_t recordBytes = std::min<size_t>(516, size - at);
    std::vector<uint8_t> record(data + at, data + at + recordBytes);
    at += recordBytes;
    std::vector<uint8_t> pixels(data + at, data + size);
    bench.display.ShowSplitPicture(info, record.data(), record.size(), pixels.data(), pixels.size());
  } else {
    RvdeBlockHeader block{};
    std::vector<uint8_t> pixels(data + at, data + size);
    bench.display.ShowJpegPicture(info, block, pixels.data(), pixels.size(), static_cast<int8_t>(data[2]) % 6);
  }
  return 0;
}

}  // namespace varnel::fuzz
