// The decoders, one picture per iteration, cycling over writer-made pictures.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRecordings.h"
#include "display/CImageCodec.h"
#include "platform/codec/J2KDecode.h"

namespace varnel {
namespace {

// Returns views, not copies. They stay valid because the recordings live in a static object until
// the process ends. Records without a codestream are left out, so a timed loop never meets an
// empty picture.
std::vector<PictureSpan> Codestreams(int which) {
  const BenchRecordings& r = Recordings();
  std::vector<PictureSpan> spans;
  if (which == 2) {
    for (const auto& c : r.small) spans.push_back({c.data(), static_cast<int32_t>(c.size())});
    return spans;
  }
  for (const auto& record : (which == 0 ? r.single : r.quad).records)
    if (const PictureSpan s = RecorderCodestream(record); s.size > 0) spans.push_back(s);
  return spans;
}

// Pictures are gathered and the output buffer allocated before the loop, so that only decoding is
// timed. The index wraps round with a modulo, which needs at least one picture. One buffer serves
// all iterations, each picture overwriting the last.
void BM_J2KDecodeBuf(benchmark::State& state) {
  const std::vector<PictureSpan> spans = Codestreams(static_cast<int>(state.range(0)));
  J2K_Initialize();
  auto pixels = std::make_unique<unsigned char[]>(kJ2KDestinationBytes);
  BITMAPINFO info{};
  int width = 0, height = 0;
  size_t i = 0, bytes = 0;
  for (auto _ : state) {
    const PictureSpan& s = spans[i++ % spans.size()];
    if (J2K_DecodeBuf(const_cast<unsigned char*>(s.data), s.size, pixels.get(), width, height, &info) != kJ2KOk) {
      // The loop has to be left after reporting an error; the benchmark library does not do that
      // by itself.
      state.SkipWithError("decode failed");
      break;
    }
    // Counts compressed input, so the reported byte rate is codestream read per second, not pixels
    // produced.
    bytes += static_cast<size_t>(s.size);
    // Marks the output as used, so that the compiler cannot drop work whose result is never read.
    benchmark::DoNotOptimize(pixels[0]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  // Shows the size of the last picture decoded, as a check that the argument selected the intended
  // pictures.
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_J2KDecodeBuf)->ArgName("single0_quad1_small2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// An iteration decodes one channel's JPEG, not a whole block, so a block with four channels takes
// four iterations. The pictures of all blocks are laid out in one list first, and a single codec
// object is reused throughout.
void BM_DecodeJpeg(benchmark::State& state) {
  std::vector<PictureSpan> spans;
  for (const auto& block : Recordings().blockStream.records)
    for (const PictureSpan& s : BlockStreamChannelPictures(block)) spans.push_back(s);
  CImageCodec codec;
  auto pixels = std::make_unique<uint8_t[]>(CImageCodec::kDestinationBytes);
  BITMAPINFO info{};
  int32_t width = 0, height = 0;
  size_t i = 0;
  for (auto _ : state) {
    const PictureSpan& s = spans[i++ % spans.size()];
    if (!codec.DecodeJpeg(s.data, s.size, pixels.get(), width, height, info)) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(pixels[0]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel
