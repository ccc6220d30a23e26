// The time index of a set of ten 400 MB files (LargeSet), and a go-to-time with it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "backup/BackupSetIndex.h"
#include "backup/TimeIndex.h"
#include "bench/LargeSet.h"
#include "writer/SampleTime.h"

namespace varnel {
namespace {

const LargeSet& Set() { return LargeSet::Shared(); }

void BM_TimeIndexBuild(benchmark::State& state) {
  const LargeSet& set = Set();
  EngineState engine;
  IndexHooks hooks;
  if (!OpenBackupSet(set.first, engine, hooks)) return state.SkipWithError("the set cannot be indexed");
  uint64_t bytes = 0;
  for (int i = 0; i < engine.set.fileCount; ++i) bytes += engine.set.files[i].fileSize;
  size_t entries = 0;
  for (auto _ : state) entries = TimeIndex::Build(engine.set, engine.cameraCount).Entries().size();
  state.counters["GB"] = static_cast<double>(bytes) / 1e9;
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_TimeIndexBuild)->Unit(benchmark::kMillisecond);

void BM_TimeIndexFind(benchmark::State& state) {
  const LargeSet& set = Set();
  EngineState engine;
  IndexHooks hooks;
  if (!OpenBackupSet(set.first, engine, hooks) || !SetRecordingTimes(engine))
    return state.SkipWithError("the set cannot be indexed");
  const TimeIndex index = TimeIndex::Build(engine.set, engine.cameraCount);
  std::mt19937 rng(7);
  std::vector<RecTime> times;
  const int64_t span = CalendarSeconds(engine.endTime) - CalendarSeconds(engine.startTime);
  for (int i = 0; i < 256; ++i) {
    const int64_t s = static_cast<int64_t>(rng() % static_cast<uint32_t>(span > 0 ? span : 1));
    times.push_back(AddSeconds(engine.startTime, s));
  }
  size_t k = 0, inside = 0;
  for (auto _ : state) inside += index.Find(times[k++ % times.size()]).place == TimePlace::Inside;
  state.counters["inside"] = static_cast<double>(inside) / static_cast<double>(k);
}
BENCHMARK(BM_TimeIndexFind)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnel
