// Mapped reads through FileIO across its 640 KB windows, with and without the
// read-ahead thread, in record-sized reads as the loading thread makes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "backup/FileIO.h"
#include "bench/BenchRecordings.h"

namespace varnel {
namespace {

// 64 MiB is 102 whole windows of 655,360 bytes and 262,144 bytes more, so a pass crosses many
// window borders and ends in a partly filled one.
constexpr uint32_t kFileBytes = 64u << 20;

// Both statics are set up on the first call, the folder first because the path is built inside it.
// If the file cannot be created, the path is still returned.
const std::string& DataFile() {
  static BenchFolder folder;
  static const std::string path = [] {
    const std::string p = folder.Path() + "/data.bin";
    std::vector<uint8_t> bytes(1u << 20);
    std::mt19937 rng(7);
    // The fixed seed gives the same 1 MiB block in each run, and the loop below writes it 64
    // times.
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    FILE* f = std::fopen(p.c_str(), "wb");
    for (uint32_t written = 0; f && written < kFileBytes; written += static_cast<uint32_t>(bytes.size()))
      std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (f) std::fclose(f);
    return p;
  }();
  return path;
}

// range(0): bytes per read; range(1): 1 with read-ahead.
void BM_FileIOMappedRead(benchmark::State& state) {
  const uint32_t chunk = static_cast<uint32_t>(state.range(0));
  FileIO reader;
  reader.OpenMapped(DataFile());
  if (!reader.IsMapped()) {
    state.SkipWithError("cannot map the file");
    return;
  }
  if (state.range(1)) reader.EnablePreload();
  auto buffer = std::make_unique<uint8_t[]>(chunk);
  uint64_t bytes = 0;
  for (auto _ : state) {
    // Each iteration starts over because the one before read until Read returned 0. At 40,960
    // bytes a pass needs at least 1,639 reads, as 67,108,864 / 40,960 is 1,638.4.
    reader.Seek(SeekOrigin::Begin, 0);
    uint32_t got;
    while ((got = reader.Read(buffer.get(), chunk)) != 0) bytes += got;
    benchmark::DoNotOptimize(buffer[0]);
  }
  if (state.range(1)) reader.DisablePreload();
  reader.EndMapping();
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FileIOMappedRead)
    ->ArgNames({"bytes", "readahead"})
    ->Args({40960, 0})
    ->Args({40960, 1})
    ->Args({512, 0})
    ->Args({512, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel
