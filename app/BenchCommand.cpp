// varnel-tool bench: the display thread's work on every picture of a
// recording, as fast as it can go, and the codestreams of a recording as
// files for other decoders.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/ToolInput.h"
#include "display/BlockStreamChannels.h"
#include "display/CImageCodec.h"
#include "display/ForwardingFrameRenderer.h"
#include "player/HeadlessPlayer.h"
#include "player/PlayThrough.h"
#include "records/RecordRules.h"

namespace {

using namespace varnel;

constexpr const char* kBenchHelp =
    "usage: varnel-tool bench PATH [--threads N] [--whole-decode] [--extract DIR]\n"
    "\n"
    "Plays PATH once from its first picture through the loading and display\n"
    "threads without the clock: every picture is decoded, split, stored and\n"
    "drawn on a sixteen-pane display without a screen. Prints pictures (of a\n"
    "block stream: blocks) per second, the processor time the pass took per\n"
    "picture, milliseconds from one picture drawn to the next (median and 95th\n"
    "percentile) and the peak resident memory.\n"
    "\n"
    "  --threads N    decoder threads that decode ahead while the display\n"
    "                 thread stores and draws; 0: the display thread decodes\n"
    "                 (default 4, as the player)\n"
    "  --whole-decode decode every picture whole, as for one pane, instead\n"
    "                 of at the size of its cell\n"
    "  --extract DIR  instead, write the codestream of every picture record\n"
    "                 (byte order restored) as DIR/NNNNN.j2k, or of a block\n"
    "                 stream every channel's JPEG (start and end marker mended)\n"
    "                 as DIR/NNNNN.jpg (DIR is made when missing) and print the\n"
    "                 count\n";

// The layout of sixteen panes, one per camera.
constexpr ScreenLayout kSixteenPanes = 4;

// Forwards to the display's renderer and notes when each picture was done.
// The notes are preallocated: timing allocates nothing per picture.
class TimedRenderer final : public ForwardingFrameRenderer {
 public:
  // done_ gets its full size here and count_ tells how much of it is used, so Note only assigns to
  // an existing element.
  TimedRenderer(FrameRenderer& inner, size_t capacity) : ForwardingFrameRenderer(inner), done_(capacity) {}
  void Arm() {
    start_ = Clock::now();
    armed_.store(true);
  }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    return Note(ForwardingFrameRenderer::ShowRecorderPicture(record, size));
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    return Note(ForwardingFrameRenderer::ShowBlockStreamBlock(block, size));
  }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override {
    return Note(ForwardingFrameRenderer::ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work));
  }
  // A block is noted once, as its first picture is done.
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override {
    const bool shown = ForwardingFrameRenderer::ShowDecodedChannelPicture(header, channel, firstOfBlock, info, pixels,
                                                                          pixelBytes, work);
    // A block can bring several channel pictures. Noting only the first keeps one interval per
    // block, the same measure as ShowBlockStreamBlock gives.
    if (firstOfBlock) Note(shown);
    return shown;
  }

  // Milliseconds from one picture done to the next (the first from Arm),
  // sorted; call once the engine's threads are stopped.
  std::vector<double> SortedIntervals() const {
    std::vector<double> ms;
    // Starting from start_ gives as many intervals as notes: armed at 0 ms with pictures done at 5
    // and 12 ms, the result is 5 and 7.
    Clock::time_point last = start_;
    for (size_t i = 0; i < count_; ++i) {
      ms.push_back(std::chrono::duration<double, std::milli>(done_[i] - last).count());
      last = done_[i];
    }
    std::sort(ms.begin(), ms.end());
    return ms;
  }

 private:
  using Clock = std::chrono::steady_clock;
  // Passes the result through unchanged so that callers can wrap their return value in it.
  // Pictures before Arm are not noted, and once done_ is full further ones are still shown but no
  // longer timed.
  bool Note(bool result) {
    if (armed_.load(std::memory_order_relaxed) && count_ < done_.size()) done_[count_++] = Clock::now();
    return result;
  }
  std::vector<Clock::time_point> done_;
  size_t count_ = 0;  // display thread while the engine runs
  Clock::time_point start_;
  std::atomic<bool> armed_{false};
};

// Writes each recorder picture's codestream, cut at its end marker (what
// follows it in a record is padding or sound), or each block-stream JPEG.
class ExtractingRenderer final : public FrameRenderer {
 public:
  explicit ExtractingRenderer(std::string folder) : folder_(std::move(folder)) {}
  void Arm() { armed_.store(true); }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    // A record no longer than its header holds no picture, and the header is only read after this
    // check.
    if (!armed_.load() || size <= static_cast<int32_t>(sizeof(FrameHeader))) return false;
    const uint32_t p = PictureOffset(FrameHeader::FromBytes(record));
    if (static_cast<uint32_t>(size) <= p + 2) return false;
    // The length shrinks from the end until the last two bytes are FF D9: a tail of FF D9 00 00
    // loses two bytes. Searching backwards finds the last such pair, so an FF D9 earlier in the
    // data does not cut the picture.
    size_t length = static_cast<size_t>(size) - p;
    const uint8_t* codestream = record + p;
    while (length >= 2 && !(codestream[length - 2] == 0xFF && codestream[length - 1] == 0xD9)) --length;
    // The loop got down to one byte without meeting an end marker, so there is no complete
    // codestream and no file is written.
    if (length < 2) return false;
    if (!failure_.empty()) return false;  // the first failure is the one to report
    return Write(".j2k", codestream, length);
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    if (!armed_.load() || !failure_.empty()) return false;
    // One block can yield several files, one for each channel whose JPEG could be mended. A
    // channel that cannot be mended is skipped, while a failed write ends the block at once.
    BlockStreamChannelWalk walk(block, size);
    ChannelPicture channel;
    bool any = false;
    while (walk.Next(channel)) {
      int32_t length = channel.bytes;
      const uint8_t* stream = codec_.NormaliseJpeg(block + channel.offset, length);
      if (!stream) continue;
      if (!Write(".jpg", stream, static_cast<size_t>(length))) return false;
      any = true;
    }
    return any;
  }

  unsigned Written() const { return written_; }
  // Why a picture could not be written ("" when every one was).
  const std::string& Failure() const { return failure_; }

 private:
  bool Write(const char* extension, const uint8_t* bytes, size_t length) {
    char name[32];
    // The number is the count of files written so far, so skipped pictures leave no gaps: the
    // first file is 00000, the next 00001. Five digits are a minimum width, and name has room for
    // the longest unsigned number.
    std::snprintf(name, sizeof name, "/%05u%s", written_, extension);
    const std::string path = folder_ + name;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return Fail(path, errno);
    const bool ok = std::fwrite(bytes, 1, length, out) == length;
    // The error code is saved before fclose, which may overwrite errno. The file is closed even
    // after a short write, and since fclose flushes the buffer, a full disk may show up only
    // there.
    const int writeError = errno;
    if (std::fclose(out) != 0) return Fail(path, errno);
    if (!ok) return Fail(path, writeError);
    ++written_;
    return true;
  }
  bool Fail(const std::string& path, int code) {
    failure_ = "cannot write " + path + ": " + std::strerror(code);
    return false;
  }
  std::string folder_;
  CImageCodec codec_;
  std::atomic<bool> armed_{false};
  // Display thread only until the threads stop.
  unsigned written_ = 0;
  std::string failure_;
};

double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  // Takes an element as it is, without interpolating: the median of 4 values is index 2, the upper
  // of the middle two, and the 95th percentile of 10 values is index 9. The minimum keeps a
  // fraction of 1 inside the list.
  const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())));
  return sorted[i];
}

// User and system time of the whole process, all threads together, so with several decoder threads
// it can exceed the time on the clock. Only the difference of two readings is meaningful for a
// pass.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int Extract(const std::string& path, const std::string& folder) {
  // The input is classified before the folder is made, so a path that is no backup leaves no empty
  // folder behind.
  const int kind = ClassifyToolInput("bench", path);
  if (kind == kNotABackup) return kUsageStatus;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "varnel-tool bench: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return kUnusableStatus;
  }
  // The extracting renderer works on undecoded records and blocks, so no decoder threads are
  // started that would hand over finished pixels instead.
  PlayerCore core({.renderer = [&](DisplayFrameRenderer&) { return std::make_unique<ExtractingRenderer>(folder); },
                   .decodeWorkers = 0});
  ExtractingRenderer& renderer = core.RendererAs<ExtractingRenderer>();
  // Pictures that arrive before Arm is called are refused by the renderer and get no file, so they
  // do not shift the numbering.
  const PlayThroughResult result = PlayThrough(path, core, [&] { renderer.Arm(); });
  // A write failure is checked ahead of the run's own outcome because it names the file and the
  // system's reason.
  if (!renderer.Failure().empty()) {
    std::fprintf(stderr, "varnel-tool bench: %s\n", renderer.Failure().c_str());
    return kUnusableStatus;
  }
  if (!result.opened || result.timedOut) {
    std::fprintf(stderr, "varnel-tool bench: %s: %s\n", path.c_str(),
                 result.opened ? "the run did not complete" : "cannot be indexed");
    return kUnusableStatus;
  }
  std::printf("%u\n", renderer.Written());
  return 0;
}

}  // namespace

int RunBench(int argc, char** argv) {
  std::string path, extractTo;
  long threads = kPlayerDecodeWorkers;
  bool wholeDecode = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kBenchHelp, stdout);
      return 0;
    } else if (arg == "--threads" && i + 1 < argc) {
      char* end = nullptr;
      threads = std::strtol(argv[++i], &end, 10);
      // Text left after the number, as in "8x", makes *end non-zero and is refused. A number too
      // large for long is clamped by strtol and then fails the upper bound.
      if (*end || threads < 0 || threads > 64) {
        std::fprintf(stderr, "varnel-tool bench: --threads must lie between 0 and 64\n");
        return 2;
      }
    } else if (arg == "--whole-decode") {
      wholeDecode = true;
    } else if (arg == "--extract" && i + 1 < argc) {
      extractTo = argv[++i];
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      // Only the first plain argument becomes the path; a second one falls through to the error
      // below, as does an option whose value is missing.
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
  // Extraction takes only the path and the folder; --threads and --whole-decode have no effect on
  // it.
  if (!extractTo.empty()) return Extract(path, extractTo);
  if (ClassifyToolInput("bench", path) == kNotABackup) return kUsageStatus;

  // Room for 1,048,576 time stamps is set aside up front. A longer recording still plays to its
  // end and counts in the rate, but the median and percentile then cover only its first pictures.
  HeadlessPlayer host(
      {.renderer = [](DisplayFrameRenderer& display) { return std::make_unique<TimedRenderer>(display, 1u << 20); },
       .decodeWorkers = static_cast<int32_t>(threads)});
  if (!host.Create(672, 504, kSixteenPanes, true)) {
    std::fputs("varnel-tool bench: the display window cannot be made\n", stderr);
    return 1;
  }
  std::vector<uint8_t> cameras;
  // Cameras 0 to 15 in order, one for each of the sixteen panes, so that no camera's drawing work
  // is missing from the measurement.
  for (uint8_t c = 0; c < 16; ++c) cameras.push_back(c);
  host.Display().SetLayout(kSixteenPanes, cameras);
  host.Core().DisplayRenderer().SetReducedDecode(!wholeDecode);
  TimedRenderer& renderer = host.Core().RendererAs<TimedRenderer>();
  double processorAtStart = 0;
  const PlayThroughResult result = PlayThrough(path, host.Core(), [&] {
    // The processor time is read in the same callback that arms the renderer, so that what was
    // spent before it, such as the start of the program, stays out of the result.
    processorAtStart = ProcessorSeconds();
    renderer.Arm();
  });
  // Read directly after the pass, so that sorting the intervals and printing are not charged to
  // the pictures.
  const double processor = ProcessorSeconds() - processorAtStart;
  if (!result.opened || result.timedOut) {
    std::fprintf(stderr, "varnel-tool bench: %s: %s\n", path.c_str(),
                 result.opened ? "the run did not complete" : "cannot be indexed");
    return kUnusableStatus;
  }
  const std::vector<double> ms = renderer.SortedIntervals();
  // A pass that took no measurable time gives a rate of 0 instead of a division by zero; the
  // processor time per picture below is guarded the same way.
  const double rate = result.seconds > 0 ? result.shown / result.seconds : 0;
  std::printf("pictures: %u shown, %u dropped in %.3f s\n", result.shown, result.dropped, result.seconds);
  std::printf("threads: %ld workers + the display thread\n", threads);
  std::printf("pictures per second: %.1f\n", rate);
  std::printf("processor ms per picture: %.2f (%.3f s)\n", result.shown ? 1000 * processor / result.shown : 0,
              processor);
  std::printf("ms per picture: median %.2f, p95 %.2f\n", Percentile(ms, 0.5), Percentile(ms, 0.95));
  std::printf("peak resident MB: %.1f\n", PeakResidentMegabytes());
  return 0;
}
