// The picture store on a sixteen-pane display without a screen: a decoded
// picture split into its cameras, stored and its cells redrawn, and a full
// redraw of the sixteen cells.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRecordings.h"
#include "platform/codec/J2KDecoder.h"
#include "player/HeadlessPlayer.h"

namespace varnel {
namespace {

constexpr ScreenLayout kSixteenPanes = 4;

HeadlessPlayer& Display() {
  static HeadlessPlayer host;
  // The initialiser of this static runs once, so later calls return the display as it is, with
  // whatever earlier benchmarks stored in it. The result of Create is not passed on; the
  // benchmarks test for a window instead.
  static const bool made = [] {
    std::vector<uint8_t> cameras;
    for (uint8_t c = 0; c < 16; ++c) cameras.push_back(c);
    const bool ok = host.Create(672, 504, kSixteenPanes, true);
    host.Display().SetLayout(kSixteenPanes, cameras);
    return ok;
  }();
  (void)made;
  return host;
}

// Keeps the record beside its pixels, because ShowSplitPicture takes both. Each picture owns a
// full-size destination buffer, whatever its dimensions; info describes what the decoder put
// there.
struct Decoded {
  std::vector<uint8_t> record;
  std::unique_ptr<uint8_t[]> pixels{new uint8_t[kJ2KDestinationBytes]};
  BITMAPINFO info{};
};

// The recording's pictures, decoded once.
std::vector<std::unique_ptr<Decoded>> DecodeAll(const RecordingPictures& pictures, size_t most) {
  std::vector<std::unique_ptr<Decoded>> all;
  J2KDecoder decoder;
  for (const auto& record : pictures.records) {
    // Counts decoded pictures, not records read, so skipped records do not use up the limit.
    if (all.size() == most) break;
    const PictureSpan c = RecorderCodestream(record);
    auto d = std::make_unique<Decoded>();
    int w = 0, h = 0;
    // Records without a codestream or with one that fails to decode are passed over, so the result
    // may be empty and callers must check.
    if (!c.size || decoder.DecodeBuf(c.data, c.size, d->pixels.get(), w, h, &d->info) != kJ2KOk) continue;
    d->record = record;
    all.push_back(std::move(d));
  }
  return all;
}

// range(0): 0 single pictures, 1 four-camera composites.
void BM_ShowSplitPicture(benchmark::State& state) {
  // Making the recordings and decoding them happens here, outside the timed loop.
  const auto pictures = DecodeAll(state.range(0) ? Recordings().quad : Recordings().single, 16);
  DisplayManager& display = Display().Display();
  if (pictures.empty() || !display.Surface().Window()) {
    state.SkipWithError("no display or no pictures");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    // Goes round the pictures: with 16 of them, the 17th pass shows the first again.
    const Decoded& d = *pictures[i++ % pictures.size()];
    benchmark::DoNotOptimize(
        display.ShowSplitPicture(d.info, d.record.data(), d.record.size(), d.pixels.get(), kJ2KDestinationBytes));
  }
  // One item is one decoded picture, so a four-camera composite also counts once.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ShowSplitPicture)->ArgName("quad")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RefreshSixteenCells(benchmark::State& state) {
  const auto pictures = DecodeAll(Recordings().single, 16);
  DisplayManager& display = Display().Display();
  if (pictures.empty() || !display.Surface().Window()) {
    state.SkipWithError("no display or no pictures");
    return;
  }
  // Fills the store before timing, so that the redraw has pictures to draw.
  for (const auto& d : pictures)
    display.ShowSplitPicture(d->info, d->record.data(), d->record.size(), d->pixels.get(), kJ2KDestinationBytes);
  // Sixteen set bits, one for each cell; one item below is a redraw of all sixteen.
  for (auto _ : state) display.Refresh(0xFFFF);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RefreshSixteenCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel
