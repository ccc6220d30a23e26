// Indexing a set of ten 400 MB files. The files are sparse: each keeps the
// leading area and first records of a writer-made part at its start and the
// part's remaining records and tail at its end, at the same distance from the
// end and the same place within a 640 KB unit, which is all the index reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "backup/BackupSetIndex.h"
#include "bench/BenchRecordings.h"
#include "writer/SampleParts.h"

namespace varnel {
namespace {

constexpr uint64_t kUnit = 655'360;
constexpr uint64_t kTargetBytes = 400'000'000;
// The leading area and the blocks the first record is searched in.
constexpr uint64_t kHeadBytes = 128 * 1024;

bool Spread(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const uint64_t size = bytes.size();
  const uint64_t head = std::min<uint64_t>(kHeadBytes, size);
  const uint64_t spread = kTargetBytes / kUnit * kUnit + size % kUnit;
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(spread)) == 0 &&
            ::pwrite(fd, bytes.data(), head, 0) == static_cast<ssize_t>(head) &&
            ::pwrite(fd, bytes.data() + head, size - head, static_cast<off_t>(spread - (size - head))) ==
                static_cast<ssize_t>(size - head) &&
            ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

struct TenFileSet {
  BenchFolder folder;
  std::vector<std::string> paths;
  TenFileSet() {
    SampleOptions o;
    o.outPath = folder.Path() + "/set.ajp";
    o.grouping = SampleGrouping::Single;
    o.parts = 10;
    o.seconds = 60;
    o.picturesPerSecond = 4;
    WriteBenchSample(o);
    paths = SamplePartPaths(o.outPath, o.parts);
    for (const auto& p : paths)
      if (!Spread(p)) std::fprintf(stderr, "bench: cannot spread %s\n", p.c_str());
  }
};

const TenFileSet& Set() {
  static const TenFileSet set;
  return set;
}

void DropCache(const std::vector<std::string>& paths) {
  for (const auto& p : paths) {
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// range(0): 1 = cold (the files' cached pages dropped before each run).
void BM_OpenBackupSet(benchmark::State& state) {
  const TenFileSet& set = Set();
  const bool cold = state.range(0) != 0;
  int files = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      DropCache(set.paths);
      state.ResumeTiming();
    }
    EngineState engine;
    IndexHooks hooks;
    if (!OpenBackupSet(set.paths[0], engine, hooks)) {
      state.SkipWithError("the set cannot be indexed");
      break;
    }
    files = engine.set.fileCount;
  }
  state.counters["files"] = files;
}
BENCHMARK(BM_OpenBackupSet)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel
