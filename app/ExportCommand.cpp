// varnel-tool export: one camera of a recording into an AVI clip or a JPEG
// still, through the player's engine, display and capture library, without
// a window: what scripts and the tests use.
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

#include "app/Commands.h"
#include "export/ExportRecord.h"
#include "records/RecTimeText.h"
#include "app/ToolInput.h"
#include "backup/BackupClassifier.h"
#include "export/AviRecording.h"
#include "export/CaptureLibrary.h"
#include "export/CapturingFrameRenderer.h"
#include "export/StillPicture.h"
#include "platform/TerminationSignals.h"
#include "player/HeadlessPlayer.h"
#include "records/RecordRules.h"
#include "writer/SampleTime.h"

namespace {

using namespace varnel;

constexpr const char* kExportHelp =
    "usage: varnel-tool export PATH --camera N --out FILE.avi|FILE.jpg [options]\n"
    "\n"
    "Plays camera N of PATH through the player's display and writes it as the\n"
    "player's AVI recording does (Motion-JPEG, the camera's title and time drawn\n"
    "in), or saves its first picture at or after --from as a JPEG still. An\n"
    "existing file is never overwritten: a taken name gets _2, _3 ... Prints\n"
    "{\"frames\":N,\"path\":\"...\",\"sha256\":\"...\"} of the file written.\n"
    "SIGINT or SIGTERM ends the clip early, complete, with exit code 128 + signal.\n"
    "\n"
    "  --camera N     camera 1..16 (required)\n"
    "  --out FILE     the clip (.avi) or the still (.jpg) to write (required)\n"
    "  --from TIME    the first picture at or after \"YYYY-MM-DD hh:mm:ss\"\n"
    "                 (--at TIME is the same, as for the other commands)\n"
    "                 (default: the recording's first)\n"
    "  --to TIME      no picture after this time (default: to the end)\n"
    "  --rate R       pictures per second of the clip, 1..30 (default 10)\n"
    "  --limit MB     stop after the picture that takes the clip past MB, 1..650\n"
    "                 (default 650)\n";

int Fail(const std::string& message, int code = 2) {
  std::fprintf(stderr, "varnel-tool export: %s\n", message.c_str());
  return code;
}

bool ParseInt(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text && !*end && value >= low && value <= high;
}

std::string Sha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  struct AVSHA* sha = av_sha_alloc();
  if (!sha || av_sha_init(sha, 256) < 0) {
    av_free(sha);
    return "";
  }
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    av_sha_update(sha, reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(in.gcount()));
  uint8_t digest[32];
  av_sha_final(sha, digest);
  av_free(sha);
  std::string hex;
  char pair[3];
  for (uint8_t b : digest) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  return hex;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The tool's panel: the engine's questions about a recording go to it.
class ExportPanel final : public EnginePanel {
 public:
  explicit ExportPanel(DisplayManager*& display) : display_(display) {}
  void ShowModeIndicator(PlayMode, bool) override {}
  void SetFileOpenEnabled(bool) override {}
  void EnableAudioControls(bool) override {}
  void PlaceThumb(uint64_t, uint64_t) override {}
  void ClearPictures() override {
    if (display_) display_->ClearPictures(1);
  }
  void StopAviRecording() override {
    if (AviRecording* r = recording.load()) r->Close();
  }
  bool IsAviRecording() const override {
    const AviRecording* r = recording.load();
    return r && r->IsRecording();
  }
  void ShowRecordingTimes(const RecTime&, const RecTime&) override {}
  void EnablePlayerControls() override {}
  void CloseAudioOutputs() override {}

  std::atomic<AviRecording*> recording{nullptr};

 private:
  DisplayManager*& display_;
};

// The recording's view side: the engine's play mode and the picture times.
class ExportHost final : public AviRecordingHost {
 public:
  explicit ExportHost(PlaybackEngine& engine) : engine_(engine) {}
  void SetPlayMode(PlayMode mode) override { engine_.SetPlayMode(mode); }
  void EnableAviChoices(bool) override {}
  RecTime CurrentFrameTime() const override { return FrameTimeOf(engine_.State().frame); }
  void PostAviStop() override { stopped.store(true); }
  std::atomic<bool> stopped{false};

 private:
  PlaybackEngine& engine_;
};

// In front of the capturing renderer: pictures after --to are shown but not
// captured, and mark the end of the clip.
class TimeWindowRenderer final : public FrameRenderer {
 public:
  TimeWindowRenderer(std::unique_ptr<CapturingFrameRenderer> inner, std::optional<int64_t> to)
      : inner_(std::move(inner)), to_(to) {}
  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    Note(RecTimeOf(FrameHeader::FromBytes(record)));
    return inner_->ShowRecorderPicture(record, size);
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    Note(RecTimeOf(RvdeBlockHeader::FromBytes(block)));
    return inner_->ShowBlockStreamBlock(block, size);
  }
  bool CanShowDecoded() const override { return inner_->CanShowDecoded(); }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override {
    Note(RecTimeOf(FrameHeader::FromBytes(record)));
    return inner_->ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work);
  }
  std::unique_ptr<DecodedPictureWork> MakeDecodedPictureWork() override { return inner_->MakeDecodedPictureWork(); }
  void BeforeDecode(DecodedPictureWork& work) override { inner_->BeforeDecode(work); }
  void AfterDecode(DecodedPictureWork& work, const uint8_t* record, int32_t size, const BITMAPINFO& info,
                   const uint8_t* pixels, size_t pixelBytes) override {
    inner_->AfterDecode(work, record, size, info, pixels, pixelBytes);
  }
  void CaptureCameraPicture() override {
    if (!pastEnd) inner_->CaptureCameraPicture();
  }
  CapturingFrameRenderer& Capturing() { return *inner_; }
  std::atomic<bool> pastEnd{false};

 private:
  void Note(const RecTime& t) {
    if (to_ && TimeValue(t) > *to_) pastEnd.store(true);
  }
  std::unique_ptr<CapturingFrameRenderer> inner_;
  std::optional<int64_t> to_;
};

std::atomic<int> terminatedBy{0};

}  // namespace

int RunExport(int argc, char** argv) {
  std::string path, out;
  long camera = 0, rate = 10, limit = 650;
  std::optional<RecTime> from, to;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kExportHelp, stdout);
      return 0;
    } else if (arg == "--camera" && hasValue) {
      ok = ParseInt(argv[++i], 1, 16, camera);
    } else if (arg == "--out" && hasValue) {
      out = argv[++i];
    } else if ((arg == "--from" || arg == "--at" || arg == "--to") && hasValue) {
      auto& time = arg == "--to" ? to : from;
      time = ParseSampleTime(argv[++i]);
      ok = time.has_value();
    } else if (arg == "--rate" && hasValue) {
      ok = ParseInt(argv[++i], 1, 30, rate);
    } else if (arg == "--limit" && hasValue) {
      ok = ParseInt(argv[++i], 1, 650, limit);
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      ok = false;
    }
    if (!ok) return Fail("bad argument '" + std::string(argv[i]) + "' (see --help)");
  }
  if (path.empty() || camera == 0 || out.empty()) return Fail("PATH, --camera and --out are required (see --help)");
  const std::filesystem::path target(out);
  const std::string extension = target.extension().string();
  const bool still = extension == ".jpg" || extension == ".JPG" || extension == ".jpeg";
  if (!still && extension != ".avi" && extension != ".AVI") return Fail("--out must name a .avi or .jpg file");
  const int kind = ClassifyToolInput("export", path);
  if (kind == kNotABackup) return kUsageStatus;
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const int cam = static_cast<int>(camera - 1);

  DisplayManager* display = nullptr;
  ExportPanel panel(display);
  const std::optional<int64_t> end = to ? std::optional<int64_t>(TimeValue(*to)) : std::nullopt;
  PlayerCoreSeams seams;
  seams.panel = &panel;
  seams.renderer = [end](DisplayFrameRenderer& shown) -> std::unique_ptr<FrameRenderer> {
    return std::make_unique<TimeWindowRenderer>(std::make_unique<CapturingFrameRenderer>(shown), end);
  };
  HeadlessPlayer player(std::move(seams));
  display = &player.Display();
  if (!player.Create(704, 576, 1, true)) return Fail("the display cannot be made", 1);
  const uint8_t cells[] = {static_cast<uint8_t>(cam)};
  player.Display().SetLayout(1, cells);
  PlaybackEngine& engine = player.Engine();
  PlaybackSettings& settings = engine.Settings();
  settings.selectedCameras.store(ChannelMask{1} << cam);
  settings.singleDivision.store(1);
  settings.currentCamera.store(cam);

  CaptureLibrary library;
  ExportHost host(engine);
  AviRecording recording(library, player.Display(), host, folder);
  auto& window = player.Core().RendererAs<TimeWindowRenderer>();
  window.Capturing().SetRecording(&recording);
  panel.recording.store(&recording);
  // A signal completes the clip on the watch's thread, whatever the
  // interface thread is doing; the loop below then ends.
  TerminationWatch watch([&recording](int signal) {
    recording.Close();
    terminatedBy.store(signal);
  });

  const bool opened =
      kind == 2 ? engine.OpenBlockStreamRecording(path, 2) : engine.OpenRecorderBackup(path, PlayMode::FirstPosition);
  if (!opened) return Fail(path + ": cannot be indexed", kUnusableStatus);
  auto paused = [&] { return engine.GetPlayMode() == PlayMode::Pause || terminatedBy.load() != 0; };
  player.App().RunUntil(paused, 10'000);
  player.App().RunUntil([&] { return engine.Statistics().shown.load() > 0; }, 10'000);
  auto now = [&] { return TimeValue(FrameTimeOf(engine.State().frame)); };
  // One picture on: false at the end of the data. The loading thread pauses
  // once it has handed the picture over; the display may still be drawing it.
  auto step = [&] {
    const uint64_t position = engine.State().loadedPosition.load();
    const uint32_t shown = engine.Statistics().shown.load();
    engine.SetPlayMode(PlayMode::StepForward);
    player.App().RunUntil(paused, 10'000);
    if (engine.State().loadedPosition.load() == position) return false;
    return player.App().RunUntil([&] { return engine.Statistics().shown.load() != shown; }, 10'000);
  };
  // Near --from by the slider first (data is roughly proportional to time),
  // a little short of it; back to the start when that overshot.
  if (from && now() < TimeValue(*from)) {
    const double first = static_cast<double>(TimeValue(engine.State().startTime));
    const double last = static_cast<double>(TimeValue(engine.State().endTime));
    const double fraction = last > first ? (static_cast<double>(TimeValue(*from)) - first) / (last - first) - 0.03 : 0;
    if (fraction > 0 && fraction < 1) {
      engine.RequestSliderSeek(fraction);
      if (!step() || now() >= TimeValue(*from)) {
        engine.RequestSliderSeek(0);
        step();
      }
    }
  }
  // Then picture by picture to the first of the camera at or after --from.
  while (from && now() < TimeValue(*from) && !terminatedBy.load()) {
    if (!step())
      return Fail("no picture of camera " + std::to_string(camera) + " at or after --from", 1);
  }
  if (end && now() > *end) return Fail("no picture between --from and --to", 1);

  std::string written;
  uint32_t frames = 0;
  if (still) {
    if (!SaveCameraStill(library, player.Display(), folder, cam, FrameTimeOf(engine.State().frame),
                         target.stem().string()))
      return Fail("cannot write a still in " + folder, 1);
    written = library.LastPath();
    frames = 1;
  } else {
    AviChoices choices{cam, static_cast<int>(rate), static_cast<uint32_t>(limit), target.filename().string()};
    if (!recording.Start(choices)) return Fail("cannot create a clip in " + folder, 1);
    written = library.LastPath();
    // Until the end of the data (the engine pauses), --to, the size limit or a signal.
    player.App().RunUntil(
        [&] {
          return !recording.IsRecording() || window.pastEnd.load() || engine.GetPlayMode() == PlayMode::Pause ||
                 terminatedBy.load() != 0;
        },
        24 * 3600 * 1000u);
    recording.Stop();
    frames = recording.FramesWritten();
  }
  engine.StopThreads();
  std::printf("{\"frames\":%u,\"path\":%s,\"sha256\":\"%s\"}\n", frames, JsonString(written).c_str(),
              Sha256(written).c_str());
  std::fflush(stdout);
  // The record of the export's origin, once the export itself is complete.
  ExportRecord record{written, {}, static_cast<int>(camera), from ? FormatRecTime(*from) : "", to ? FormatRecTime(*to) : "",
                      frames, {}, LocalTimeText()};
  for (int i = 0; i < engine.State().set.fileCount; ++i) record.sources.push_back(engine.State().set.files[i].path);
  if (record.sources.empty()) record.sources.push_back(path);
  if (!still) record.settings = {{"rate", std::to_string(rate)}, {"limit", std::to_string(limit)}};
  if (WriteExportRecord(record).empty()) return Fail("cannot write the record " + written + ".json", 1);
  return terminatedBy.load() ? 128 + terminatedBy.load() : 0;
}
