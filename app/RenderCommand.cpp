// varnel-tool render: a backup's pictures through the display's render paths,
// headless, into a PNG of the display or of one camera's bitmap.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/AtOption.h"
#include "app/Commands.h"
#include "app/ToolInput.h"
#include "backup/BackupClassifier.h"
#include "backup/BackupFileScan.h"
#include "backup/EngineState.h"
#include "display/DisplayFrameRenderer.h"
#include "display/DisplayManager.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "player/HeadlessPlayer.h"
#include "player/WalkSession.h"
#include "records/RecTimeText.h"
#include "records/RecordRules.h"

namespace {

using namespace varnel;

// Goes to standard output for --help and to standard error when PATH or --out is missing. The
// defaults it names are set in RenderOptions and the limits are checked in ParseArguments, so they
// must be changed together.
constexpr const char* kRenderHelp =
    "usage: varnel-tool render PATH --out PNG [options]\n"
    "\n"
    "Opens PATH as the player does (a recorder backup with its parts, or a\n"
    "block-stream file), moves the slider to F and plays forward through the\n"
    "engine's loading and display threads without pacing, drawing every picture\n"
    "on a display without a screen. Then writes the display's back buffer, or one\n"
    "camera's bitmap, as a PNG and prints {\"records\":N,\"shown\":\"0x...\",\n"
    "\"first\":T,\"last\":T} (cameras that received a picture, recording times of\n"
    "the first and last record drawn). Exit status 1 when no camera asked for was drawn.\n"
    "\n"
    "  --out PNG        the picture to write (required)\n"
    "  --layout L       screen layout 0..10 (default 4, sixteen panes; 1, 2, 3 are\n"
    "                   one, four and nine panes)\n"
    "  --cameras LIST   camera of each cell, 1-based, comma-separated, 'x' for an\n"
    "                   empty cell, e.g. 1,2,x,4 (default: camera k + 1 in cell k)\n"
    "  --records N      stop after N picture records (block-stream: blocks); by\n"
    "                   default the walk stops once every camera placed in a cell\n"
    "                   has a picture, or at the end of the file\n"
    "  --fraction F     the slider moved to F (0..1) first (default: none, the walk\n"
    "                   goes on from the first picture the opening found)\n"
    "  --at T           the display from the first picture at or after T\n"
    "                   (\"YYYY-MM-DD hh:mm:ss\"), reached as a slider seek does\n"
    "  --size WxH       size of the display in pixels (default 704x576)\n"
    "  --camera C       write camera C's (1-based) picture at frame height instead\n"
    "                   of the display\n"
    "  --no-overlay     without camera titles and picture times\n"
    "Cameras the recording does not have are refused.\n";

// Filled by ParseArguments; path and out have no default and must both be given.
struct RenderOptions {
  std::string path;
  std::string out;
  ScreenLayout layout = 4;
  // Without --cameras the list stays empty until RunRender knows how many cameras the recording
  // has.
  bool haveCameras = false;
  std::vector<uint8_t> cameras;
  // 0 means no limit, so the walk stops by the cameras shown.
  long records = 0;
  double fraction = -1;  // no slider seek
  std::string at;
  int32_t width = 704, height = 576;
  int camera = -1;  // 0-based; -1 = the display
  bool overlay = true;
};

// Turns 1-based numbers into 0-based cameras: "1,2,x,4" gives 0, 1, kNoCamera, 3. An empty item is
// refused, also after a trailing comma: for "1," start becomes 2, equal to the length, and the
// loop runs once more on an empty item.
bool ParseCameras(const char* text, std::vector<uint8_t>& cameras) {
  std::string list = text;
  size_t start = 0;
  while (start <= list.size()) {
    // Without a further comma, find returns npos, which is cut to the length; start then lands one
    // past it and ends the loop.
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    if (item == "x") {
      cameras.push_back(kNoCamera);
    } else {
      char* end = nullptr;
      const long value = std::strtol(item.c_str(), &end, 10);
      if (item.empty() || *end || value < 1 || value > kCameraSlots) return false;
      cameras.push_back(static_cast<uint8_t>(value - 1));
    }
    start = comma + 1;
  }
  // The same camera may stand in several cells; only the length of the list is limited.
  return !cameras.empty() && cameras.size() <= kCameraSlots;
}

// Returns -1 to go on, or else the exit status to end with: 0 after --help, 2 after a bad
// argument, whose message has then been printed.
int ParseArguments(int argc, char** argv, RenderOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    char* end = nullptr;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kRenderHelp, stdout);
      return 0;
    } else if (arg == "--out" && hasValue) {
      o.out = argv[++i];
    } else if (arg == "--layout" && hasValue) {
      o.layout = static_cast<ScreenLayout>(std::strtol(argv[++i], &end, 10));
      if (*end || !IsScreenLayout(o.layout))
        return std::fputs("varnel-tool render: the layout must be 0..10\n", stderr), 2;
    } else if (arg == "--cameras" && hasValue) {
      if (!ParseCameras(argv[++i], o.cameras))
        return std::fprintf(stderr, "varnel-tool render: bad camera list '%s'\n", argv[i]), 2;
      o.haveCameras = true;
    } else if (arg == "--records" && hasValue) {
      o.records = std::strtol(argv[++i], &end, 10);
      // Zero is refused too, since RenderOptions uses it for no limit.
      if (*end || o.records <= 0)
        return std::fputs("varnel-tool render: --records needs a positive number\n", stderr), 2;
    } else if (arg == "--fraction" && hasValue) {
      o.fraction = std::strtod(argv[++i], &end);
      // Written as a negated range so that "nan" is refused: it is neither below 0 nor above 1,
      // and two separate tests would let it through.
      if (*end || !(o.fraction >= 0 && o.fraction <= 1))
        return std::fputs("varnel-tool render: the fraction must lie in 0..1\n", stderr), 2;
    } else if (arg == "--at" && hasValue) {
      o.at = argv[++i];
    } else if (arg == "--size" && hasValue) {
      // The limit of 4096 a side keeps the display to 16,777,216 pixels at most.
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1 || o.width > 4096 ||
          o.height > 4096)
        return std::fprintf(stderr, "varnel-tool render: bad size '%s' (WxH)\n", argv[i]), 2;
    } else if (arg == "--camera" && hasValue) {
      const long c = std::strtol(argv[++i], &end, 10);
      if (*end || c < 1 || c > kCameraSlots)
        return std::fputs("varnel-tool render: the camera must be 1..25\n", stderr), 2;
      o.camera = static_cast<int>(c - 1);
    } else if (arg == "--no-overlay") {
      o.overlay = false;
    } else if (o.path.empty() && arg[0] != '-') {
      o.path = arg;
    } else {
      return std::fprintf(stderr, "varnel-tool render: unexpected argument '%s' (see --help)\n", arg.c_str()), 2;
    }
  }
  if (o.path.empty() || o.out.empty()) return std::fputs(kRenderHelp, stderr), 2;
  return -1;
}

// The display's renderer, counting what it draws once armed (after a seek,
// the opening's first picture is not part of the walk) and drawing nothing once enough is
// drawn: every wanted camera, or the number of records asked for.
class CountingDisplayRenderer final : public FrameRenderer {
 public:
  CountingDisplayRenderer(DisplayFrameRenderer& display, ChannelMask wanted, long records)
      : display_(display), wanted_(wanted), records_(records) {}
  // Called from outside the display thread, hence the atomic flag.
  void Arm() { armed_.store(true); }
  bool Enough() const { return enough_.load(); }

  // After the engine's threads have stopped.
  long Records() const { return drawn_; }
  ChannelMask Shown() const { return shown_; }
  const std::string& FirstTime() const { return first_; }
  const std::string& LastTime() const { return last_; }

  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    // Before arming and after enough, the picture is refused without drawing. The back buffer
    // therefore stays as the last counted record left it, although the loading thread may still
    // hand over more.
    if (!Taking()) return false;
    const bool drawn = display_.ShowRecorderPicture(record, size);
    // Noted after the drawing, because Note takes the cameras from what the display showed last.
    // The record counts whatever the drawing returned.
    Note(FormatRecTime(RecTimeOf(FrameHeader::FromBytes(record))));
    return drawn;
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    if (!Taking()) return false;
    const bool drawn = display_.ShowBlockStreamBlock(block, size);
    Note(FormatRecTime(RecTimeOf(RvdeBlockHeader::FromBytes(block))));
    return drawn;
  }

 private:
  bool Taking() const { return armed_.load() && !enough_.load(); }
  void Note(std::string time) {
    shown_ |= display_.LastShown();
    ++drawn_;
    // An empty text stands for no record yet, so only the first one sets it.
    if (first_.empty()) first_ = time;
    last_ = std::move(time);
    // With --records only the number counts, whichever cameras were drawn. Otherwise every wanted
    // bit must have been seen: for wanted 0xB, a shown of 0x3 goes on and the arrival of camera 3
    // makes it 0xB and ends it. Cameras outside wanted do not hinder the end, and a wanted of 0 is
    // met by the first record.
    if (records_ > 0 ? drawn_ >= records_ : (shown_ & wanted_) == wanted_) enough_.store(true);
  }

  DisplayFrameRenderer& display_;
  const ChannelMask wanted_;
  const long records_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> enough_{false};
  // Display thread while the engine runs.
  long drawn_ = 0;
  ChannelMask shown_ = 0;
  std::string first_, last_;
};

}  // namespace

// Checks the options against the indexed recording, works out which cameras the walk must reach,
// runs the walk through a counting renderer and then saves one bitmap. Returns 1 when the window
// or the PNG cannot be made, kUnusableStatus when the recording cannot be opened, walked to an end
// or drawn, and the status of ReportUnreadableParts on success.
int RunRender(int argc, char** argv) {
  RenderOptions o;
  if (const int result = ParseArguments(argc, argv, o); result >= 0) return result;
  const ToolInput input = OpenToolInput("render", o.path);
  if (input.kind == kNotABackup) return kUsageStatus;
  const int partsStatus = ReportUnreadableParts("render", input);
  if (!input.index)
    return std::fprintf(stderr, "varnel-tool render: %s: cannot be indexed: %s\n", o.path.c_str(),
                        input.indexError.text.c_str()),
           kUnusableStatus;
  // A block-stream file's four channels, or the count of the chosen file's first record.
  const int cameraCount = input.index->cameraCount;
  // Takes a 0-based camera and prints it 1-based, as the user gave it.
  const auto refuse = [&](int camera) {
    std::fprintf(stderr, "varnel-tool render: camera %d is not in this recording (it has %d)\n", camera + 1,
                 cameraCount);
    return kUsageStatus;
  };
  // The default of -1, the whole display, passes this test.
  if (o.camera >= cameraCount) return refuse(o.camera);
  for (const uint8_t c : o.cameras)
    if (c != kNoCamera && c >= cameraCount) return refuse(c);

  // Cells beyond the recording's cameras stay empty: with four cameras in layout 4, cells 0 to 3
  // get cameras 0 to 3 and the other twelve kNoCamera.
  if (!o.haveCameras)
    for (int k = 0; k < kLayoutCellCounts[o.layout]; ++k)
      o.cameras.push_back(k < cameraCount ? static_cast<uint8_t>(k) : kNoCamera);
  ChannelMask wanted = 0;
  // With --camera only that camera has to be reached, whatever the cells hold.
  if (o.camera >= 0) {
    wanted = ChannelMask{1} << o.camera;
  } else {
    // A list may be longer than the layout. Of cameras 1 to 6 in four panes only the first four
    // are wanted (0xF); the walk would otherwise wait for cameras that have no cell.
    const int cells = std::min<int>(kLayoutCellCounts[o.layout], static_cast<int>(o.cameras.size()));
    for (int k = 0; k < cells; ++k)
      if (o.cameras[k] != kNoCamera) wanted |= ChannelMask{1} << o.cameras[k];
  }
  // Built once wanted is final, since the renderer keeps a copy of it.
  HeadlessPlayer host({.renderer = [&](DisplayFrameRenderer& display) {
    return std::make_unique<CountingDisplayRenderer>(display, wanted, o.records);
  }});
  if (!host.Create(o.width, o.height, o.layout, o.overlay))
    return std::fputs("varnel-tool render: the display window cannot be made\n", stderr), 1;
  DisplayManager& display = host.Display();
  display.SetLayout(o.layout, o.cameras);
  // The same renderer the lambda above made, needed here to arm it and read its counts; host must
  // outlive this reference.
  CountingDisplayRenderer& counting = host.Core().RendererAs<CountingDisplayRenderer>();

  WalkOptions walk;
  walk.fraction = o.fraction;
  if (!o.at.empty()) {
    const AtTarget target = ResolveAt("render", input, o.at, wanted);
    if (target.status) return target.status;
    // Replaces a --fraction given beside --at.
    walk.fraction = target.fraction;
    // One step for each picture between the slider's position and the target, then forward play:
    // picturesBefore 2 gives StepForward, StepForward, Play.
    walk.modes.assign(static_cast<size_t>(target.picturesBefore), PlayMode::StepForward);
    walk.modes.push_back(PlayMode::Play);
  }
  // Without a seek the walk goes on from the opening's picture, which is then
  // the first one drawn.
  if (walk.fraction < 0) counting.Arm();
  else walk.onOpened = [&] { counting.Arm(); };
  // Read here while the display thread sets it, which is why enough_ is atomic.
  walk.enough = [&] { return counting.Enough(); };
  walk.sleep = [](uint32_t ms) { SleepHandlingSentMessages(ms); };
  const WalkOutcome outcome = WalkRecording(host.Engine(), o.path, walk);
  if (!outcome.opened)
    return std::fprintf(stderr, "varnel-tool render: %s: cannot be indexed\n", o.path.c_str()), kUnusableStatus;
  if (outcome.timedOut)
    return std::fprintf(stderr, "varnel-tool render: the walk of %s did not end\n", o.path.c_str()), kUnusableStatus;

  // A display the walk drew none of its cameras into is no rendering of the recording.
  if ((counting.Shown() & wanted) == 0)
    return std::fprintf(stderr, "varnel-tool render: no picture of %s could be drawn\n", o.path.c_str()),
           kUnusableStatus;

  // A bitmap that could not be made is caught by the test below, together with a failed write.
  OwnedBitmap out =
      o.camera >= 0 ? display.MakeCameraBitmap(o.overlay ? 1 : 0, o.camera) : display.Surface().CopyBackBuffer();
  if (!out || !SaveBitmapPng(out.Get(), o.out))
    return std::fprintf(stderr, "varnel-tool render: %s cannot be written\n", o.out.c_str()), 1;
  // Bit k of "shown" is camera k + 1, so 0x5 means cameras 1 and 3. It holds every camera drawn
  // during the walk, also those outside wanted.
  std::printf("{\"records\":%ld,\"shown\":\"0x%X\",\"first\":\"%s\",\"last\":\"%s\"}\n", counting.Records(),
              counting.Shown(), counting.FirstTime().c_str(), counting.LastTime().c_str());
  return partsStatus;
}
