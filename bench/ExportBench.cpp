// Evidence out on a recorder's picture (720 x 288, shown at frame height):
// one AVI picture (the camera bitmap with its overlay, compressed and
// muxed) with the bytes it adds, and one JPEG still saved.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backup/FileSha256.h"
#include "bench/BenchRecordings.h"
#include "export/CaptureLibrary.h"
#include "export/StillPicture.h"
#include "platform/codec/J2KDecoder.h"
#include "player/HeadlessPlayer.h"

namespace varnel {
namespace {

// A one-pane display showing camera 0's first picture of the recording.
HeadlessPlayer* Shown() {
  static HeadlessPlayer host;
  static const bool ready = [] {
    if (!host.Create(704, 576, 1, true)) return false;
    const uint8_t cells[] = {0};
    host.Display().SetLayout(1, cells);
    J2KDecoder decoder;
    auto pixels = std::make_unique<uint8_t[]>(kJ2KDestinationBytes);
    for (const auto& record : Recordings().single.records) {
      const PictureSpan c = RecorderCodestream(record);
      BITMAPINFO info{};
      int w = 0, h = 0;
      if (!c.size || decoder.DecodeBuf(c.data, c.size, pixels.get(), w, h, &info) != kJ2KOk) continue;
      if (host.Display().ShowSplitPicture(info, record.data(), record.size(), pixels.get(), kJ2KDestinationBytes) & 1)
        return true;
    }
    return false;
  }();
  return ready ? &host : nullptr;
}

void BM_AviPicture(benchmark::State& state) {
  HeadlessPlayer* host = Shown();
  if (!host) {
    state.SkipWithError("no display or no picture of camera 1");
    return;
  }
  DisplayManager& display = host->Display();
  BenchFolder folder;
  CaptureLibrary library;
  library.CreateNewBackupFile(folder.Path().c_str(), "bench.avi", 25, 0);
  BITMAPINFO info{};
  display.Cameras().GetPicture(0, info);
  uint64_t bytes = 0;
  for (auto _ : state) {
    OwnedBitmap picture = display.MakeCameraBitmap(1, 0);
    bytes += library.CapScr2Avi({}, picture.Get(), info.bmiHeader.biWidth, std::abs(info.bmiHeader.biHeight),
                                "2007/03/05 14:07:09", 1, 0);
  }
  library.CapCloseAvi();
  state.counters["bytes_per_picture"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_AviPicture)->Unit(benchmark::kMillisecond);

void BM_SaveStill(benchmark::State& state) {
  HeadlessPlayer* host = Shown();
  if (!host) {
    state.SkipWithError("no display or no picture of camera 1");
    return;
  }
  BenchFolder folder;
  CaptureLibrary library;
  const std::string file = folder.Path() + "/CAM01_20070305_140709.jpg";
  for (auto _ : state) {
    SaveCameraStill(library, host->Display(), folder.Path(), 0, RecTime{2007, 3, 0, 5, 14, 7, 9, 0});
    state.PauseTiming();
    std::filesystem::remove(file);  // a fresh name each time, as a user's stills have
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SaveStill)->Unit(benchmark::kMillisecond);

// The SHA-256 of one 256 MB part as the source hashes read it (warm: from
// the page cache, so the digest's own speed): bytes per second.
void BM_SourceHash(benchmark::State& state) {
  BenchFolder folder;
  const std::string part = folder.Path() + "/part.AJ0";
  {
    std::ofstream out(part, std::ios::binary);
    std::string block(1 << 20, '\0');
    uint32_t seed = 1;
    for (int i = 0; i < 256; ++i) {
      for (char& c : block) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(FileSha256(part));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (256 << 20));
}
BENCHMARK(BM_SourceHash)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel
