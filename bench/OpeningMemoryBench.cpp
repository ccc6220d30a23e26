// Resident memory over many openings of recordings in the player view
// (offscreen, the real engine, display, survey and source hashes): what one
// opening keeps should be given back by the next, so the line stays flat
// after the first few. Its own program: the view needs the process's one
// Application. Prints one line per checkpoint: resident memory, and the
// heap in use, which tells memory kept from memory only fragmented.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchRecordings.h"
#include "platform/ResidentMemory.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "player/PlayerScreenView.h"

namespace varnel {
namespace {

LRESULT HostProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string Write(const BenchFolder& folder, const std::string& name, bool blockStream) {
  SampleOptions o;
  o.outPath = folder.Path() + "/" + name;
  o.blockStream = blockStream;
  o.cameras = 16;
  o.seconds = 6;
  o.picturesPerSecond = 16;
  o.audio = !blockStream;
  WriteBenchSample(o);
  return o.outPath;
}

int Run(int openings) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  BenchFolder folder;
  // A backup and a block stream in turn, as an examiner goes through a case.
  const std::string paths[] = {Write(folder, "CASE.ajp", false), Write(folder, "CASE.rvd", true)};
  Application app;
  WNDCLASS c;
  c.lpfnWndProc = HostProcedure;
  c.lpszClassName = u"OpeningBenchHost";
  RegisterClass(c);
  const SIZE panel = PlayerScreenView::PanelSize();
  const HWND host =
      CreateWindow(u"OpeningBenchHost", u"", WS_POPUP, 0, 0, panel.cx, panel.cy, nullptr, 0, kModuleInstance, nullptr);
  PlayerScreenView::Options options;
  options.tell = [](const std::u16string&) {};
  auto view = std::make_unique<PlayerScreenView>(options);
  view->Create(host, 0, 0);
  view->SetControlWindow(host);
  view->OnInitialUpdate();
  ShowWindow(host, SW_SHOW);
  const auto line = [](int openings) {
    std::printf("%8d  %11ld  %11zu\n", openings, ResidentKilobytes(), mallinfo2().uordblks / 1024);
    std::fflush(stdout);
  };
  std::printf("openings  resident_kB  heap_in_use_kB\n");
  line(0);
  for (int i = 1; i <= openings; ++i) {
    const std::string& path = paths[i % 2];
    const std::string name = std::filesystem::path(path).filename().string();
    if (!view->OpenFile(path) ||
        !app.RunUntil([&] { return !view->IsOpening() && view->OpenFileName() == name; }, 60'000)) {
      std::fprintf(stderr, "opening %d of %s did not end\n", i, path.c_str());
      return 1;
    }
    // Each opening plays a little, as a person's does before the next.
    app.RunUntil([&] { return view->Engine().Statistics().shown.load() > 0; }, 5'000);
    if (i <= 10 || i % 50 == 0) line(i);
  }
  view.reset();
  DestroyWindow(host);
  return 0;
}

}  // namespace
}  // namespace varnel

int main(int argc, char** argv) { return varnel::Run(argc > 1 ? std::atoi(argv[1]) : 500); }
