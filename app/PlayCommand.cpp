// varnel-tool play: a recording played headless in real time, with the
// engine's pacing, decoding and drawing on an offscreen display.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AtOption.h"
#include "app/Commands.h"
#include "app/PlayModeNames.h"
#include "app/ToolInput.h"
#include "backup/BackupClassifier.h"
#include "backup/SetRecordWalk.h"
#include "display/AudioOutputs.h"
#include "display/ShownPictureNotes.h"
#include "platform/ui/Gdi.h"
#include "player/HeadlessPlayer.h"
#include "records/RecTimeText.h"
#include "records/RecordRules.h"

namespace {

using namespace varnel;

// Goes to standard output for --help and to standard error when no PATH was given. The ranges and
// defaults in the text are repeated by hand in RunPlay's initial values and ParseInt calls, so the
// two must be changed together.
constexpr const char* kPlayHelp =
    "usage: varnel-tool play PATH [--mode M] [--speed 0..6] [--delay 0..5]\n"
    "                        [--division 0..3 --camera N] [--fraction F | --at T] [--seconds S] [--png DIR]\n"
    "                        [--audio [--channel 1..4] [--skip 0..10]] [--threads N]\n"
    "\n"
    "Opens PATH as the file dialog does and plays it in real time on a display\n"
    "without a screen: paced by the recorded field counters, decoded and drawn.\n"
    "At the end prints the pictures shown and dropped, the jumps requested and\n"
    "the time taken, as one JSON line; for a recorder backup also the pictures\n"
    "due in the stretch the mode played over (\"due\") and how many of them were\n"
    "shown (\"shownOfDue\"); the recording times of the first and the last\n"
    "picture shown (\"first\", \"last\") when any was.\n"
    "\n"
    "  --mode M       play (default), reverse, fast-forward, rewind, first, last,\n"
    "                 step-forward, step-backward\n"
    "  --speed N      speed step of fast forward and rewind (default 2, x1)\n"
    "  --delay N      delay step (default 0)\n"
    "  --division D   0 one pane, 1 four, 2 nine, 3 sixteen (default 3)\n"
    "  --camera N     the camera of the single pane, 1..16 (default 1)\n"
    "  --fraction F   the slider moved to F (0..1) before the mode is set\n"
    "  --at T         go to the first picture at or after T (\"YYYY-MM-DD hh:mm:ss\")\n"
    "                 as a slider seek does and step onto it (the default mode)\n"
    "  --seconds S    stop after S seconds (default 10; playing also stops at the end)\n"
    "  --png DIR      write the display as DIR/display-NNN.png every second\n"
    "  --audio        play forward with sound on the sound server (PULSE_SERVER),\n"
    "                 paced by the sound; silent but paced when there is none\n"
    "  --channel N    the sound channel, 1..4 (default 1)\n"
    "  --skip N       pictures passed over after each one shown with sound (default 0)\n"
    "  --threads N    decode workers beside the display thread, 0..64; 0: the\n"
    "                 display thread decodes (default 4, as the player)\n"
    "\n"
    "On a terminal, standard error shows the recording time reached, every second.\n";

// The opening of a recording that carries sound opens the tool's outputs
// when the run plays sound; one that does not never asks the sound server.
class ToolHooks final : public IndexHooks {
 public:
  ToolHooks(AudioOutputs& outputs, bool audio) : outputs_(outputs), audio_(audio) {}
  void OpenAudioOutputs(int formatCode) override {
    if (audio_) outputs_.OpenAll(0, static_cast<uint16_t>(formatCode));
  }

 private:
  // Held by reference, so the outputs must outlive the hooks; RunPlay declares them in that order.
  AudioOutputs& outputs_;
  const bool audio_;
};

// The time of the record the loading thread reached last.
std::string TimeReached(const PlaybackState& state) {
  const FrameInformation& f = state.frame;
  // Each field is an atomic loaded singly, which lets the user-interface thread ask while the
  // loading thread goes on.
  const auto field = [](const std::atomic<int32_t>& v) { return static_cast<uint16_t>(v.load()); };
  return FormatRecTime(
      {field(f.year), field(f.month), 0, field(f.day), field(f.hour), field(f.minute), field(f.second), 0});
}

// The first and the last record the loading thread hands over once the mode
// is set, in the set's order (file, then offset).
class HandOverSpan final : public LoadObserver {
 public:
  // Hand-overs before this call are ignored, which keeps the opening's picture, the seek and the
  // steps of --at out of the span.
  void Start() { counting_.store(true); }
  void OnHandOver(const FrameSlot&, int fileIndex, uint32_t offset) override {
    if (!counting_.load()) return;
    // The file index fills the upper 32 bits and the offset the lower, so a plain comparison
    // orders by file first: file 1 at offset 16 gives 0x100000010, above every offset in file 0.
    const uint64_t at = uint64_t(static_cast<uint32_t>(fileIndex)) << 32 | offset;
    // The first record sets both ends; the initial zero would otherwise win every min.
    if (!any_) first_ = last_ = at;
    // Kept by position and not by arrival, so first_ stays at or below last_ even when a backward
    // mode hands over the higher positions first.
    first_ = std::min(first_, at);
    last_ = std::max(last_, at);
    any_ = true;
  }
  // Loading thread stopped.
  bool Any() const { return any_; }
  // Means something only when Any() is true; before that both ends are zero, which is also a valid
  // position.
  uint64_t First() const { return first_; }
  uint64_t Last() const { return last_; }

 private:
  std::atomic<bool> counting_{false};
  bool any_ = false;  // loading thread while it runs
  uint64_t first_ = 0, last_ = 0;
};

// The recording times of the first and the last picture shown once the mode
// is set, in the order shown: what a run is checked against. Fed by the
// display's ShownPictureNotes.
class ShownTimes {
 public:
  // The flag is atomic because RunPlay's thread sets it while Note runs on the display thread.
  void Start() { counting_.store(true); }
  // Display thread.
  void Note(const RecTime& t) {
    if (!counting_.load()) return;
    // Kept in order of arrival, unlike HandOverSpan: in reverse play "first" is the later
    // recording time.
    if (!any_) first_ = t;
    last_ = t;
    any_ = true;
  }
  // Once the engine's threads have stopped: "first":..,"last":.. or nothing.
  std::string Json() const {
    // The result brings its own leading comma, so RunPlay can append it straight after the value
    // of "ended"; the empty string leaves the JSON line valid.
    if (!any_) return "";
    return ",\"first\":\"" + FormatRecTime(first_) + "\",\"last\":\"" + FormatRecTime(last_) + "\"";
  }

 private:
  std::atomic<bool> counting_{false};
  // Display thread while the engine runs.
  bool any_ = false;
  RecTime first_{}, last_{};
};

// The pictures of the selected cameras the set holds from first to last
// (HandOverSpan's positions): what the mode had to show over that stretch.
class DueCount final : public SetRecordVisitor {
 public:
  // Both ends belong to the stretch.
  DueCount(uint64_t first, uint64_t last, ChannelMask cameras) : first_(first), last_(last), cameras_(cameras) {}
  bool OnRecord(const SetRecord& r) override {
    // Must be packed exactly as in HandOverSpan::OnHandOver, since the two values are compared.
    const uint64_t at = uint64_t(static_cast<uint32_t>(r.file)) << 32 | r.offset;
    // Records come in the set's order, so past the last position nothing is left to count.
    if (at > last_) return false;
    // The camera number is bounded before the shift, because shifting by the operand's width or
    // more is undefined. A mask of 0x5 counts cameras 0 and 2.
    if (at >= first_ && r.picture && r.header.camera < 32 && ((cameras_ >> r.header.camera) & 1)) ++count;
    return true;
  }
  uint32_t count = 0;

 private:
  uint64_t first_, last_;
  ChannelMask cameras_;
};

// Takes a decimal number only if it uses up the whole text: "12x" stops at 'x' and fails, and an
// empty text fails at *text. A number too large for long comes back from strtol as its limit,
// which lies outside the ranges used here. value is overwritten even on failure, so callers must
// give up then.
bool ParseInt(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text && !*end && value >= low && value <= high;
}

}  // namespace

// Parses the options, opens the input, builds the player, places the cameras, then opens the
// recording in the engine, seeks or steps, and only then starts the counters and sets the mode
// asked for. Returns 0 for --help, 2 for bad arguments, 1 when the window, the PNG folder or a PNG
// cannot be made, and the status of ReportUnreadableParts after a full run.
int RunPlay(int argc, char** argv) {
  std::string path, pngDir;
  PlayMode mode = PlayMode::Play;
  // These are long because ParseInt writes through a reference to long; they are narrowed where
  // they are used, after the range check.
  long speed = 2, delay = 0, division = 3, camera = 1, seconds = 10, channel = 1, skip = 0,
       threads = kPlayerDecodeWorkers;
  bool audio = false;
  // Negative means no slider seek; an accepted --fraction is never below 0.
  double fraction = -1;
  std::string at;
  // Tells a mode given by the user from the default, because --at changes only the default.
  bool haveMode = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option at the end of the line without its value matches no branch and ends as a bad
    // argument, as its '-' keeps it from being taken for the path.
    const bool hasValue = i + 1 < argc;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kPlayHelp, stdout);
      return 0;
    } else if (arg == "--mode" && hasValue) {
      haveMode = true;
      ok = ParsePlayModeName(argv[++i], mode);
    } else if (arg == "--at" && hasValue) {
      at = argv[++i];
    } else if (arg == "--speed" && hasValue) {
      ok = ParseInt(argv[++i], 0, 6, speed);
    } else if (arg == "--delay" && hasValue) {
      ok = ParseInt(argv[++i], 0, 5, delay);
    } else if (arg == "--division" && hasValue) {
      ok = ParseInt(argv[++i], 0, 3, division);
    } else if (arg == "--camera" && hasValue) {
      ok = ParseInt(argv[++i], 1, 16, camera);
    } else if (arg == "--seconds" && hasValue) {
      ok = ParseInt(argv[++i], 1, 86400, seconds);
    } else if (arg == "--fraction" && hasValue) {
      char* end = nullptr;
      fraction = std::strtod(argv[++i], &end);
      // The range test also refuses "nan", which strtod accepts, since comparisons with it are
      // false.
      ok = *argv[i] && !*end && fraction >= 0 && fraction <= 1;
    } else if (arg == "--audio") {
      audio = true;
    } else if (arg == "--channel" && hasValue) {
      ok = ParseInt(argv[++i], 1, 4, channel);
    } else if (arg == "--skip" && hasValue) {
      ok = ParseInt(argv[++i], 0, 10, skip);
    } else if (arg == "--threads" && hasValue) {
      ok = ParseInt(argv[++i], 0, 64, threads);
    } else if (arg == "--png" && hasValue) {
      pngDir = argv[++i];
    } else if (path.empty() && arg[0] != '-') {
      // Only the first plain argument is the path; a second one is refused.
      path = arg;
    } else {
      ok = false;
    }
    if (!ok) {
      // The index has already moved on to a value that was refused, so "--speed 9" reports '9',
      // while an unknown option is reported by its own name.
      std::fprintf(stderr, "varnel-tool play: bad argument '%s' (see --help)\n", argv[i]);
      return 2;
    }
  }
  if (path.empty()) {
    std::fputs(kPlayHelp, stderr);
    return 2;
  }
  const ToolInput input = OpenToolInput("play", path);
  const int kind = input.kind;
  if (kind == kNotABackup) return kUsageStatus;
  // Unreadable parts do not stop the run; the status is kept for the last return.
  const int partsStatus = ReportUnreadableParts("play", input);
  // Made before the player, so that a folder that cannot be made ends the run before anything is
  // played.
  if (!pngDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(pngDir, error);
    if (error) {
      std::fprintf(stderr, "varnel-tool play: cannot make %s: %s\n", pngDir.c_str(), error.message().c_str());
      return 1;
    }
  }

  // The panel's divisions: one, four, nine or sixteen panes.
  const int panes[4] = {1, 4, 9, 16};
  // Layouts 1 to 4 are the divisions 0 to 3: the default division 3 gives layout 4, sixteen panes.
  const ScreenLayout layout = static_cast<ScreenLayout>(division + 1);
  // The outputs outlive the player, whose engine writes to them.
  AudioOutputs outputs;
  // The hooks and shownTimes are declared ahead of host because the player is given a pointer and
  // a reference to them. Locals are destroyed in reverse order, so host goes first.
  ToolHooks hooks(outputs, audio);
  PlayerCoreSeams seams;
  seams.hooks = &hooks;
  seams.decodeWorkers = static_cast<int32_t>(threads);
  ShownTimes shownTimes;
  // Wraps the display's renderer so that the time of each picture noted as shown reaches
  // ShownTimes::Note.
  seams.renderer = [&shownTimes](DisplayFrameRenderer& display) {
    return std::make_unique<ShownPictureNotes>(display, [&shownTimes](const RecTime& t) { shownTimes.Note(t); });
  };
  HeadlessPlayer host(std::move(seams));
  if (!host.Create(672, 504, layout, true)) {
    std::fputs("varnel-tool play: the display window cannot be made\n", stderr);
    return 1;
  }
  DisplayManager& display = host.Display();
  std::vector<uint8_t> cameras;
  ChannelMask mask = 0;
  // The single pane takes --camera, and several panes take cameras 0 upwards. Division 0 with
  // --camera 5 gives camera 4 and mask 0x10; division 1 gives cameras 0 to 3 and mask 0xF, and
  // there --camera does not choose the panes.
  for (int i = 0; i < panes[division]; ++i) {
    const int c = division == 0 ? static_cast<int>(camera - 1) : i;
    cameras.push_back(static_cast<uint8_t>(c));
    mask |= 1u << c;
  }
  display.SetLayout(layout, cameras);
  long stepsBefore = 0;
  if (!at.empty()) {
    const AtTarget target = ResolveAt("play", input, at, mask, division == 0 ? static_cast<int>(camera - 1) : -1);
    if (target.status) return target.status;
    // Replaces a --fraction given beside --at.
    fraction = target.fraction;
    stepsBefore = target.picturesBefore;
    // The steps before the target are made after the seek, and this mode makes the last one onto
    // it: with picturesBefore 2, the loop steps twice and the mode a third time.
    if (!haveMode) mode = PlayMode::StepForward;
  }

  PlaybackEngine& engine = host.Engine();
  PlaybackSettings& settings = engine.Settings();
  settings.selectedCameras.store(mask);
  settings.singleDivision.store(division == 0);
  // Counted from 1 on the command line and from 0 here.
  settings.currentCamera.store(static_cast<int32_t>(camera - 1));
  settings.speedIndex.store(static_cast<int32_t>(speed));
  settings.delayIndex.store(static_cast<int32_t>(delay));
  if (audio) engine.SetAudioOutput(&outputs.First());
  HandOverSpan span;
  engine.SetLoadObserver(&span);

  // Taken before the opening, so "seconds" covers the opening, the seek and the steps as well as
  // the playing. The steady clock is not moved when the system time is set.
  const auto started = std::chrono::steady_clock::now();
  const bool opened =
      kind == 2 ? engine.OpenBlockStreamRecording(path, 2) : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!opened) {
    std::fprintf(stderr, "varnel-tool play: %s: cannot be indexed\n", path.c_str());
    return kUnusableStatus;
  }
  // The opening's first picture, then the mode asked for.
  host.App().RunUntil([&] { return engine.GetPlayMode() == PlayMode::Pause; }, 5000);
  // Asked for after the wait for the opening to come to rest, so the seek does not compete with
  // the opening's own picture.
  if (fraction >= 0) engine.RequestSliderSeek(fraction);
  // Where the slider cannot reach the picture asked for, as a user would: step.
  for (long step = 0; step < stepsBefore; ++step) {
    // Each step is given up to five seconds to come to rest in Pause before the next is requested,
    // so that the requests do not run into each other.
    engine.SetPlayMode(PlayMode::StepForward);
    host.App().RunUntil([&] { return engine.GetPlayMode() == PlayMode::Pause; }, 5000);
  }
  if (audio) {
    // As the player's "Audio ON": forward play of the chosen channel.
    settings.audioChannel.store(static_cast<int32_t>(channel - 1));
    settings.audioSkipIndex.store(static_cast<int32_t>(skip));
    settings.audioOn.store(1);
    // Sound overrides --mode, and also the single step that --at would have ended with.
    mode = PlayMode::Play;
  }
  // The statistics already hold the pictures of the opening and the steps. With 3 shown here and
  // 40 at the end, "shown" prints 40 and "shownOfDue" 37.
  const uint32_t shownBefore = engine.Statistics().shown.load();
  // Both counters start before the mode is set; started after it, they could miss its first
  // pictures.
  span.Start();
  shownTimes.Start();
  engine.SetPlayMode(mode);

  int png = 0;
  bool ended = false;
  // Someone watching a headless run wants to see it move; a log does not.
  const bool watched = ::isatty(STDERR_FILENO) == 1;
  // Each round lasts at most a second, and the engine falling back to Pause ends the round and the
  // loop early.
  for (long second = 0; second < seconds && !ended; ++second) {
    ended = host.App().RunUntil([&] { return engine.GetPlayMode() == PlayMode::Pause; }, 1000);
    if (watched) std::fprintf(stderr, "\rvarnel-tool play: %s", TimeReached(engine.State()).c_str());
    // Written at the end of a round, so a run that ends within its first second still leaves one
    // PNG.
    if (!pngDir.empty()) {
      // Three digits are a minimum: after display-999.png comes display-1000.png. With at most
      // 86400 rounds the name needs 18 bytes with its terminator.
      char name[32];
      std::snprintf(name, sizeof name, "display-%03d.png", png++);
      const OwnedBitmap frame = display.Surface().CopyBackBuffer();
      if (!frame || !SaveBitmapPng(frame.Get(), (std::filesystem::path(pngDir) / name).string())) {
        std::fprintf(stderr, "varnel-tool play: cannot write %s in %s\n", name, pngDir.c_str());
        // span is destroyed before host on return, so the threads that call it must have stopped
        // by then.
        engine.StopThreads();
        return 1;
      }
    }
  }
  // The sound queued at the end is let out before the outputs close.
  if (audio && ended) outputs.First().WaitUntilPlayed();
  // The threads stop before the outputs close, because the engine writes to them, and before span
  // and shownTimes are read, because only their flags are atomic.
  engine.StopThreads();
  outputs.CloseAll();
  if (watched) std::fputc('\n', stderr);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const DisplayStatistics& stats = engine.Statistics();
  // span goes out of scope before host, so the engine lets go of it here.
  engine.SetLoadObserver(nullptr);
  std::string due;
  // A block-stream file, or a run that handed nothing over, prints neither "due" nor "shownOfDue".
  if (kind != 2 && span.Any()) {
    DueCount count(span.First(), span.Last(), mask);
    const EngineState& state = engine.State();
    // The walk begins at the file in the upper half of the first position instead of at file 0;
    // DueCount passes over the earlier records of that file.
    WalkSetRecords(state.set, state.cameraCount, count, static_cast<int>(span.First() >> 32));
    due = ",\"due\":" + std::to_string(count.count) +
          ",\"shownOfDue\":" + std::to_string(stats.shown.load() - shownBefore);
  }
  std::printf("{\"shown\":%u,\"dropped\":%u,\"skipJumps\":%u,\"seconds\":%.3f,\"ended\":%s%s%s}\n", stats.shown.load(),
              stats.dropped.load(), stats.skipJumps.load(), elapsed, ended ? "true" : "false", due.c_str(),
              shownTimes.Json().c_str());
  return partsStatus;
}
