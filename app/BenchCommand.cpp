// varnel-tool bench: the display thread's work on every picture of a
// recording, as fast as it can go, and the codestreams of a recording as
// files for other decoders.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "bench/PlayThrough.h"
#include "display/CImageCodec.h"
#include "platform/codec/J2KDecoder.h"
#include "records/RecordRules.h"

namespace {

using namespace varnel;

constexpr const char* kBenchHelp =
    "usage: varnel-tool bench PATH [--threads N] [--extract DIR]\n"
    "\n"
    "Plays PATH once from its first picture through the loading and display\n"
    "threads without the clock: every picture is decoded as the display thread\n"
    "decodes it. Prints pictures per second, milliseconds per picture (median\n"
    "and 95th percentile) and the peak resident memory.\n"
    "\n"
    "  --threads N    decoders at work on the pictures (default 1)\n"
    "  --extract DIR  instead, write the codestream of every picture record\n"
    "                 (byte order restored) as DIR/NNNNN.j2k and print the count\n";

// Durations of the pictures handled since Arm, kept without allocating.
class PictureTimes {
 public:
  explicit PictureTimes(size_t capacity) : ms_(capacity) {}
  void Arm() { armed_.store(true); }
  template <class Work>
  bool Measure(Work work) {
    if (!armed_.load(std::memory_order_relaxed)) return work();
    const auto start = std::chrono::steady_clock::now();
    const bool result = work();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (count_ < ms_.size()) ms_[count_++] = ms;
    return result;
  }
  // Sorts what was measured; call once the threads are stopped.
  std::vector<double> Sorted() {
    std::vector<double> all(ms_.begin(), ms_.begin() + static_cast<std::ptrdiff_t>(count_));
    std::sort(all.begin(), all.end());
    return all;
  }

 private:
  std::vector<double> ms_;
  size_t count_ = 0;
  std::atomic<bool> armed_{false};
};

// The decode of both render paths into one picture buffer.
class DecodingRenderer final : public FrameRenderer {
 public:
  explicit DecodingRenderer(PictureTimes& times) : times_(times), pixels_(new uint8_t[kJ2KDestinationBytes]) {}

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    return times_.Measure([&] {
      if (size <= static_cast<int32_t>(sizeof(FrameHeader))) return false;
      const uint32_t p = PictureOffset(FrameHeader::FromBytes(record));
      if (static_cast<uint32_t>(size) <= p) return false;
      int width = 0, height = 0;
      return j2k_.DecodeBuf(record + p, size - static_cast<int32_t>(p), pixels_.get(), width, height, &info_) ==
             kJ2KOk;
    });
  }

  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    return times_.Measure([&] {
      if (size < static_cast<int32_t>(sizeof(RvdeBlockHeader))) return false;
      const RvdeBlockHeader header = RvdeBlockHeader::FromBytes(block);
      bool drawn = false;
      for (int32_t offset = 512; offset + 11 <= size;) {
        const int c = block[offset + 10] & 3;
        const int64_t n = int64_t{header.channelBlockCount[c]} * 512;
        if (n == 0 || n > size - offset) break;
        int32_t width = 0, height = 0;
        drawn |= jpeg_.DecodeJpeg(block + offset, static_cast<int32_t>(n), pixels_.get(), width, height, info_,
                                  kJ2KDestinationBytes);
        offset += static_cast<int32_t>(n);
      }
      return drawn;
    });
  }

 private:
  PictureTimes& times_;
  J2KDecoder j2k_;
  CImageCodec jpeg_;
  std::unique_ptr<uint8_t[]> pixels_;
  BITMAPINFO info_{};
};

// Writes each recorder picture's codestream, cut at its end marker (what
// follows it in a record is padding or sound).
class ExtractingRenderer final : public FrameRenderer {
 public:
  explicit ExtractingRenderer(std::string folder) : folder_(std::move(folder)) {}
  void Arm() { armed_.store(true); }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    if (!armed_.load() || size <= static_cast<int32_t>(sizeof(FrameHeader))) return false;
    const uint32_t p = PictureOffset(FrameHeader::FromBytes(record));
    if (static_cast<uint32_t>(size) <= p + 2) return false;
    size_t length = static_cast<size_t>(size) - p;
    const uint8_t* codestream = record + p;
    while (length >= 2 && !(codestream[length - 2] == 0xFF && codestream[length - 1] == 0xD9)) --length;
    if (length < 2) return false;
    char name[32];
    std::snprintf(name, sizeof name, "/%05u.j2k", written_);
    FILE* out = std::fopen((folder_ + name).c_str(), "wb");
    if (!out) return failed_ = true, false;
    const bool ok = std::fwrite(codestream, 1, length, out) == length;
    if (std::fclose(out) != 0 || !ok) return failed_ = true, false;
    ++written_;
    return true;
  }
  bool ShowBlockStreamBlock(const uint8_t*, int32_t) override { return false; }

  unsigned Written() const { return written_; }
  bool Failed() const { return failed_; }

 private:
  std::string folder_;
  std::atomic<bool> armed_{false};
  unsigned written_ = 0;  // display thread only until the threads stop
  bool failed_ = false;
};

double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())));
  return sorted[i];
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int Extract(const std::string& path, const std::string& folder) {
  ExtractingRenderer renderer(folder);
  const PlayThroughResult result = PlayThrough(path, renderer, [&] { renderer.Arm(); });
  if (result.kind != 1) {
    std::fprintf(stderr, "varnel-tool bench: %s is not a recorder backup\n", path.c_str());
    return 2;
  }
  if (!result.opened || result.timedOut || renderer.Failed()) {
    std::fprintf(stderr, "varnel-tool bench: could not extract the pictures of %s\n", path.c_str());
    return 1;
  }
  std::printf("%u\n", renderer.Written());
  return 0;
}

}  // namespace

int RunBench(int argc, char** argv) {
  std::string path, extractTo;
  long threads = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kBenchHelp, stdout);
      return 0;
    } else if (arg == "--threads" && i + 1 < argc) {
      char* end = nullptr;
      threads = std::strtol(argv[++i], &end, 10);
      if (*end || threads < 1 || threads > 64) {
        std::fprintf(stderr, "varnel-tool bench: --threads must lie between 1 and 64\n");
        return 2;
      }
    } else if (arg == "--extract" && i + 1 < argc) {
      extractTo = argv[++i];
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      std::fprintf(stderr, "varnel-tool bench: unexpected argument '%s' (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (path.empty()) {
    std::fputs(kBenchHelp, stderr);
    return 2;
  }
  if (!extractTo.empty()) return Extract(path, extractTo);

  PictureTimes times(1u << 20);
  DecodingRenderer renderer(times);
  const PlayThroughResult result = PlayThrough(path, renderer, [&] { times.Arm(); });
  if (result.kind == 0) {
    std::fprintf(stderr, "varnel-tool bench: %s is not a backup file\n", path.c_str());
    return 2;
  }
  if (!result.opened || result.timedOut) {
    std::fprintf(stderr, "varnel-tool bench: the run over %s did not complete\n", path.c_str());
    return 1;
  }
  const std::vector<double> ms = times.Sorted();
  const double rate = result.seconds > 0 ? result.shown / result.seconds : 0;
  std::printf("pictures: %u shown, %u dropped in %.3f s\n", result.shown, result.dropped, result.seconds);
  std::printf("threads: 1 (decode only)\n");
  std::printf("pictures per second: %.1f\n", rate);
  std::printf("ms per picture: median %.2f, p95 %.2f\n", Percentile(ms, 0.5), Percentile(ms, 0.95));
  std::printf("peak resident MB: %.1f\n", PeakResidentMegabytes());
  return 0;
}
