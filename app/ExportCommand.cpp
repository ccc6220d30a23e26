// varnel-tool export: one camera of a recording into an AVI clip or a JPEG
// still, through the player's engine, display and capture library, without
// a window: what scripts and the tests use. Several cameras in one pass are
// MultiCameraExport.cpp's; several recordings run as jobs (PerInputJobs.h).
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/AtOption.h"
#include "app/Commands.h"
#include "app/ExportOptions.h"
#include "app/ExportPass.h"
#include "app/PerInputJobs.h"
#include "app/ToolInput.h"
#include "backup/BackupClassifier.h"
#include "backup/FileSha256.h"
#include "display/ForwardingFrameRenderer.h"
#include "export/AviRecording.h"
#include "export/CaptureLibrary.h"
#include "export/CapturingFrameRenderer.h"
#include "export/ExportRecord.h"
#include "export/SourceHashes.h"
#include "export/StillPicture.h"
#include "platform/TerminationSignals.h"
#include "records/RecTimeText.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

constexpr const char* kExportHelp =
    "usage: varnel-tool export PATH --camera N --out FILE.avi|FILE.mp4|FILE.jpg|DIR/ [options]\n"
    "       varnel-tool export PATH --cameras 1,2,5 --out DIR [options]\n"
    "       varnel-tool export PATH... [--jobs N] (--camera N | --cameras LIST) --out DIR [options]\n"
    "\n"
    "Plays camera N of PATH through the player's display and writes it as the\n"
    "player's AVI recording does (Motion-JPEG, the camera's title and time drawn\n"
    "in), or saves its first picture at or after --from as a JPEG still. An\n"
    "existing file is never overwritten: a taken name gets _2, _3 ... Prints\n"
    "{\"frames\":N,\"path\":\"...\",\"sha256\":\"...\"} of the file written, and\n"
    "writes its record beside it (FILE.json). --out DIR/ (an existing folder, or a\n"
    "name ending in /) names the clip CAMnn_date_time.avi in it.\n"
    "FILE.mp4 is H.264 (libx264, near-lossless unless --crf), each picture at\n"
    "its recording time (variable frame rate: the real intervals, nothing\n"
    "held), the camera's title and the clip's first time in its metadata.\n"
    "SIGINT or SIGTERM ends the clip early, complete, with exit code 128 + signal.\n"
    "\n"
    "--cameras writes one clip per camera, CAMnn_date_time.avi in DIR, in one pass\n"
    "over the recording, and prints {\"clips\":[{\"camera\":N,\"frames\":N,...}]}.\n"
    "When a clip cannot be written whole (a full disk), no clip of the pass is kept.\n"
    "\n"
    "Several paths, or --jobs, export each recording on its own (N at a time,\n"
    "default: the processor count) into DIR/PATH/ (PATH made relative), and print\n"
    "one JSON line per path in the order given: {\"input\":PATH,...} with what a\n"
    "single export prints, or {\"input\":PATH,\"error\":...,\"status\":N}.\n"
    "Exit status: 0 when every path was exported, 1 when some were not.\n"
    "\n"
    "  --camera N     camera 1..16\n"
    "  --cameras L    cameras 1..16, comma-separated (one clip each)\n"
    "  --out FILE     the clip (.avi) or the still (.jpg) to write, or the folder\n"
    "  --from TIME    the first picture at or after \"YYYY-MM-DD hh:mm:ss\", or\n"
    "                 \"hh:mm:ss\" on the recording's day that has it (--at TIME\n"
    "                 is the same, as for the other commands; default: the\n"
    "                 recording's first)\n"
    "  --to TIME      no picture after this time, written the same way\n"
    "                 (default: to the end)\n"
    "  --rate R       frames per second of the clip, 1..30 (default 10); each\n"
    "                 second of the recording is a second of the clip: a picture\n"
    "                 is held until the next is due by its recording time, or\n"
    "                 passed over when more come than R a second\n"
    "  --as-shown     each picture once, R of them to the clip's second, however\n"
    "                 fast the camera recorded\n"
    "  --no-time      the pictures without the camera's title and time drawn in\n"
    "  --crf Q        H.264 quality of an MP4 clip, 0 (lossless) ..51 (default 12)\n"
    "  --limit MB     stop after the picture that takes the clip past MB, 1..650\n"
    "                 (default 650)\n"
    "  --jobs N       recordings exported at the same time, 1..256\n";

// Prints the message and hands back the exit status, so that a caller can leave with a single
// return.
int Fail(const std::string& message, int code = kUsageStatus) {
  std::fprintf(stderr, "varnel-tool export: %s\n", message.c_str());
  return code;
}

// "1,2,5": cameras 1..16, each once, ascending in the result.
bool ParseCameraList(const std::string& text, std::vector<int>& cameras) {
  // The list may hold cameras of an earlier --cameras, and it is emptied before anything is
  // parsed. Bit n of seen stands for camera n: "5,1,2" sets bits 5, 1 and 2, and reading the bits
  // upwards gives 1, 2, 5 without a sort.
  cameras.clear();
  std::stringstream parts(text);
  std::string part;
  uint32_t seen = 0;
  while (std::getline(parts, part, ',')) {
    long camera = 0;
    // An empty part, as in "1,,2", is left to the number parser; a camera whose bit is already set
    // is a duplicate and refuses the whole list.
    if (!ParseExportInt(part.c_str(), 1, 16, camera) || (seen >> camera & 1)) return false;
    seen |= 1u << camera;
  }
  // getline yields no empty last part for "1,2,", so the loop alone would accept a trailing comma.
  if (text.empty() || text.back() == ',') return false;
  for (int camera = 1; camera <= 16; ++camera)
    if (seen >> camera & 1) cameras.push_back(camera);
  return !cameras.empty();
}

// The options that take no value.
bool IsExportFlag(const std::string& arg) { return arg == "--as-shown" || arg == "--no-time"; }

// A name ending in a slash counts as a folder even before it exists. The error code form of
// is_directory is used because it returns false on failure instead of throwing.
bool NamesFolder(const std::string& out) {
  std::error_code error;
  return !out.empty() && (out.back() == '/' || std::filesystem::is_directory(out, error));
}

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
// captured, and mark the end of the clip. Every other call goes on as it
// is, so that block streams' channel pictures decode on the workers too.
class TimeWindowRenderer final : public ForwardingFrameRenderer {
 public:
  // The base class is initialised before the members, so it takes its reference while inner still
  // owns the object. Moving the pointer afterwards changes the owner but not the object's address,
  // and the reference stays valid.
  TimeWindowRenderer(std::unique_ptr<CapturingFrameRenderer> inner, std::optional<int64_t> to)
      : ForwardingFrameRenderer(*inner), inner_(std::move(inner)), to_(to) {}
  bool ShowRecorderPicture(const uint8_t* record, int32_t size) override {
    // The time is noted before the picture is passed on, so that a capture asked for while it is
    // shown already sees pastEnd. The other three Show methods keep the same order.
    Note(RecTimeOf(FrameHeader::FromBytes(record)));
    return inner_->ShowRecorderPicture(record, size);
  }
  bool ShowBlockStreamBlock(const uint8_t* block, int32_t size) override {
    Note(RecTimeOf(RvdeBlockHeader::FromBytes(block)));
    return inner_->ShowBlockStreamBlock(block, size);
  }
  bool ShowDecodedRecorderPicture(const uint8_t* record, int32_t size, const BITMAPINFO& info, const uint8_t* pixels,
                                  size_t pixelBytes, const DecodedPictureWork* work) override {
    Note(RecTimeOf(FrameHeader::FromBytes(record)));
    return inner_->ShowDecodedRecorderPicture(record, size, info, pixels, pixelBytes, work);
  }
  bool ShowDecodedChannelPicture(const uint8_t* header, int channel, bool firstOfBlock, const BITMAPINFO& info,
                                 const uint8_t* pixels, size_t pixelBytes, const DecodedPictureWork* work) override {
    Note(RecTimeOf(RvdeBlockHeader::FromBytes(header)));
    return inner_->ShowDecodedChannelPicture(header, channel, firstOfBlock, info, pixels, pixelBytes, work);
  }
  void CaptureCameraPicture() override {
    // The picture past the end has been drawn by now; dropping the capture is what keeps it out of
    // the clip.
    if (!pastEnd) inner_->CaptureCameraPicture();
  }
  CapturingFrameRenderer& Capturing() { return *inner_; }
  std::atomic<bool> pastEnd{false};

 private:
  void Note(const RecTime& t) {
    // A picture exactly at the limit still belongs to the clip: with --to 12:00:05, one at
    // 12:00:06 is the first to set the flag. The flag is never cleared, so a later picture with an
    // earlier time does not reopen the clip.
    if (to_ && CalendarSeconds(t) > *to_) pastEnd.store(true);
  }
  std::unique_ptr<CapturingFrameRenderer> inner_;
  std::optional<int64_t> to_;
};

// 0 while no signal has come, otherwise the signal's number. It is written on the watch's thread
// and read by the export's loops, hence atomic.
std::atomic<int> terminatedBy{0};

// Each recording of several on its own, in a folder of its own under --out.
int RunExportJobs(const ExportOptions& o, int argc, char** argv) {
  if (o.out.empty() || (!o.camera && o.cameras.empty()))
    return Fail("--out DIR and --camera or --cameras are required (see --help)");
  // Every option but --jobs and --out goes to each input's export as given
  // (each but the flags has a value: the parse has checked them).
  std::vector<std::string> shared;
  // Rebuilds the options from the raw arguments: "a b --camera 3 --jobs 4 --no-time" leaves
  // "--camera 3 --no-time". The step past each value keeps it from being looked at as an option of
  // its own.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.empty() || arg[0] != '-') continue;
    if (IsExportFlag(arg)) {
      shared.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) break;
    if (arg != "--jobs" && arg != "--out") shared.insert(shared.end(), {arg, argv[i + 1]});
    ++i;
  }
  // Distinct inputs must not share a folder (the same path twice, or "a/x" and "../a/x").
  std::map<std::string, std::string> folders;
  // The check covers all paths before the first export starts, so a clash leaves nothing half
  // done. emplace does not replace an entry, so at->second is still the earlier path when the
  // message names both.
  for (const std::string& path : o.paths) {
    const auto [at, added] = folders.emplace(InputFolderName(path), path);
    if (!added) return Fail(at->second + " and " + path + " would be exported into the same folder");
  }
  return RunPerInput("export", o.paths, o.jobs, [&](const std::string& path) {
    std::vector<std::string> args = shared;
    args.push_back("--out");
    // The slash at the end makes NamesFolder take the name as a folder although it may not exist
    // yet; without it the name would be read as a file with a missing or wrong extension.
    args.push_back((std::filesystem::path(o.out) / InputFolderName(path)).string() + "/");
    return args;
  });
}

}  // namespace

// Exports one camera in a fixed order: check the names, build the display and the clip, open the
// recording, move to --from, then save a still or record until an end condition. Only after the
// pass has stopped is the record written and the JSON line printed. Failures after a file was made
// remove it before returning, so a script can take a file with a record as a finished export.
int RunCameraExport(const ExportOptions& o) {
  const std::string& path = o.paths[0];
  const std::filesystem::path target(o.out);
  const bool intoFolder = NamesFolder(o.out);
  // A folder has no extension to choose a format by, so it always gets an AVI clip; MP4 and stills
  // need a file name.
  const std::string extension = intoFolder ? ".avi" : target.extension().string();
  const bool still = extension == ".jpg" || extension == ".JPG" || extension == ".jpeg";
  const bool mp4 = extension == ".mp4" || extension == ".MP4";
  if (!still && !mp4 && extension != ".avi" && extension != ".AVI")
    return Fail("--out must name a .avi, .mp4 or .jpg file");
  // A crf below 0 means that the option was not given, so a value of 0, which is lossless, still
  // counts as given.
  if (o.crf >= 0 && !mp4) return Fail("--crf is the quality of an MP4 clip (--out FILE.mp4)");
  const int kind = ClassifyToolInput("export", path);
  if (kind == kNotABackup) return kUsageStatus;
  // Unreadable parts do not stop the export; the status is kept and becomes the exit status if
  // nothing else goes wrong.
  const int partsStatus = ReportUnreadableParts("export", path, kind);
  // "out/clip.avi" gives "out" and a bare "clip.avi" gives the current folder. The loop below
  // strips trailing slashes but stops at one character, so that "/" stays the root.
  std::string folder = intoFolder ? o.out : target.has_parent_path() ? target.parent_path().string() : ".";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const int cam = o.camera - 1;

  // The pass asks whether a recording runs, but the clip can only be built later because it needs
  // the pass's display. The pointer bridges that gap: while it is null the answer is no.
  std::atomic<AviRecording*> recording{nullptr};
  const std::optional<int64_t> end = o.to ? std::optional<int64_t>(CalendarSeconds(*o.to)) : std::nullopt;
  ExportPass pass({.isRecording =
                       [&] {
                         const AviRecording* r = recording.load();
                         return r && r->IsRecording();
                       },
                   .renderer = [end](DisplayFrameRenderer& shown) -> std::unique_ptr<FrameRenderer> {
                     return std::make_unique<TimeWindowRenderer>(std::make_unique<CapturingFrameRenderer>(shown), end);
                   }});
  // One pane shows only the wanted camera; cells hold camera numbers from 0, so --camera 3 becomes
  // 2 here.
  const uint8_t cells[] = {static_cast<uint8_t>(cam)};
  if (!pass.Create(1, cells)) return Fail("the display cannot be made", 1);
  PlaybackEngine& engine = pass.Engine();

  CaptureLibrary library;
  if (o.crf >= 0) library.SetMp4Crf(o.crf);
  ExportHost host(engine);
  // The clip uses the library, the display and the host by reference, so it is declared after them
  // and destroyed before them. The watch below is declared after the clip for the same reason: its
  // callback must be gone before the clip is.
  AviRecording clip(library, pass.Player().Display(), host, folder);
  auto& window = pass.Player().Core().RendererAs<TimeWindowRenderer>();
  window.Capturing().SetRecording(&clip);
  recording.store(&clip);
  // A signal completes the clip on the watch's thread, whatever the
  // interface thread is doing; the loop below then ends.
  TerminationWatch watch([&clip](int signal) {
    // The clip is closed before the signal is published, so a loop that sees terminatedBy set
    // finds the clip already complete.
    clip.Close();
    terminatedBy.store(signal);
  });

  if (!pass.Open(path, kind)) return Fail(path + ": cannot be indexed", kUnusableStatus);
  // The record's source hashes, beside the pass: on a recording of some
  // gigabytes they take as long as the clip.
  const std::vector<SourceFile> sources = pass.SourceFiles(path);
  SourceHashes hashes(sources);
  // Near --from by the slider first, then picture by picture to the first of
  // the camera at or after it.
  if (o.from) pass.StepShortOf(CalendarSeconds(*o.from));
  while (o.from && pass.Now() < CalendarSeconds(*o.from) && !terminatedBy.load()) {
    if (!pass.Step()) return Fail("no picture of camera " + std::to_string(o.camera) + " at or after --from", 1);
  }
  // A gap in the recording can carry the first picture past --to: with a range of 10:00 to 10:05
  // and the next picture at 10:07 there is nothing to export.
  if (end && pass.Now() > *end) return Fail("no picture between --from and --to", 1);

  std::string written;
  uint32_t frames = 0;
  const std::string noPicture = "no picture of camera " + std::to_string(o.camera) + " could be decoded" +
                                (o.from || o.to ? " between --from and --to" : "");
  if (still) {
    // The first picture of the camera a decoder could read: the background
    // is no picture of the recording.
    DisplayManager& display = pass.Player().Display();
    // The picture already reached is tried before any step, and the signal is checked before
    // stepping on. The loop can end for several reasons, so the line after it tests again whether
    // a picture is held and lies within --to.
    while (!display.Cameras().HoldsPicture(cam) && !terminatedBy.load() && pass.Step() && !(end && pass.Now() > *end)) {
    }
    if (!display.Cameras().HoldsPicture(cam) || (end && pass.Now() > *end)) return Fail(noPicture, 1);
    if (!SaveCameraStill(library, display, folder, cam, FrameTimeOf(engine.State().frame), target.stem().string()))
      return Fail("cannot write a still in " + folder, 1);
    // The path is asked of the library because a taken name gets a number added, so it can differ
    // from the one given with --out.
    written = library.LastPath();
    frames = 1;
  } else {
    AviChoices choices{cam, o.rate, static_cast<uint32_t>(o.limit), intoFolder ? "" : target.filename().string()};
    // By default the clip follows the recording's clock, and --as-shown turns that off. An empty
    // file name in the choices above leaves the naming to the clip, as for a folder.
    choices.keepRecordingTime = !o.asShown;
    choices.withOverlay = o.overlay;
    if (!clip.Start(choices)) return Fail("cannot create a clip in " + folder, 1);
    // Until the end of the data (the engine pauses), --to, the size limit or a signal.
    pass.Player().App().RunUntil(
        [&] {
          // A clip that stops recording by itself covers the size limit and a signal's Close;
          // pause is how the engine reports the end of the data.
          return !clip.IsRecording() || window.pastEnd.load() || engine.GetPlayMode() == PlayMode::Pause ||
                 terminatedBy.load() != 0;
        },
        24 * 3600 * 1000u);
    // The engine pauses when its data runs out, while the last pictures may still be on their way
    // to the display. Stopping without this wait could lose them from the clip; after a signal the
    // clip is already closed and there is nothing to wait for.
    if (engine.GetPlayMode() == PlayMode::Pause && !terminatedBy.load()) pass.WaitUntilShown();
    // Stop comes before the frame count and the path are read, so both describe the finished clip.
    clip.Stop();
    frames = clip.FramesWritten();
    written = library.LastPath();
  }
  pass.Stop();
  // Not a whole clip: nothing is left that looks like one.
  const auto removeWritten = [&] {
    // Removal is a best effort: its own error is ignored so that the message names the failure
    // that led here. An empty path means that no file was made.
    std::error_code ignored;
    if (!written.empty()) std::filesystem::remove(written, ignored);
  };
  // A failed clip is tested before an empty one, since a full disk can also leave no frames and
  // would otherwise be reported as a missing picture.
  if (!still && clip.Failed()) {
    removeWritten();
    return Fail((written.empty() ? folder : written) + ": the clip could not be written whole (is the disk full?)", 1);
  }
  if (!still && (frames == 0 || written.empty())) {
    removeWritten();
    return Fail(noPicture, 1);
  }
  // The record of the export's origin, once the export itself is complete;
  // an export without its record is not kept.
  std::vector<std::string> sourcePaths;
  for (const SourceFile& file : sources) sourcePaths.push_back(file.path);
  ExportRecord record{
      written, sourcePaths, o.camera,       {}, o.from ? FormatRecTime(*o.from) : "", o.to ? FormatRecTime(*o.to) : "",
      frames,  {},          LocalTimeText()};
  if (!still) record.settings = ClipRecordSettings(clip.Clip());
  // Waits for the source hashes, which were started before the clip; if they finished meanwhile
  // this costs nothing.
  record.sourceDigests = hashes.Wait();
  const std::vector<std::string> cutShort = pass.SourcesCutShort(path);
  // Each source that ended early is noted in the record itself, so the clip still tells of it when
  // the exit status is long gone.
  for (const std::string& cut : cutShort) record.settings.push_back({"incomplete", "the source ended early: " + cut});
  if (const Result<std::string> recorded = WriteExportRecord(record); !recorded) {
    removeWritten();
    const std::string why = recorded.Failure().text;
    return Fail("cannot write the record " + written + ".json (" + why + "); the export was not kept", 1);
  }
  // A still has no clip members, so its line holds only frames, path and sha256. The hash is taken
  // from the file as it now lies on disk, after the clip has been stopped.
  std::printf("{\"frames\":%u,%s\"path\":%s,\"sha256\":\"%s\"}\n", frames,
              still ? "" : (ClipJsonMembers(clip.Clip()) + ",").c_str(), JsonQuoted(written).c_str(),
              FileSha256(written).ValueOr("").c_str());
  // Piped output is buffered, so without the flush the message of a short export could appear
  // ahead of this line.
  std::fflush(stdout);
  if (!cutShort.empty())
    return Fail("the export is short: " + cutShort.front() + " (it shrank while it was read)", kUnusableStatus);
  // SIGINT gives 130 and SIGTERM 143. A signal outranks the status of unreadable parts, and a
  // source that ended early, handled above, outranks both.
  return terminatedBy.load() ? 128 + terminatedBy.load() : partsStatus;
}

}  // namespace varnel

int RunExport(int argc, char** argv) {
  using namespace varnel;
  ExportOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option at the very end has no value, matches none of the branches that need one and ends
    // as a bad argument.
    const bool hasValue = i + 1 < argc;
    bool ok = true;
    long value = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kExportHelp, stdout);
      return 0;
    } else if (arg == "--camera" && hasValue) {
      // --camera and --cameras exclude each other in either order: this test catches --cameras
      // given first, the one in the next branch catches --camera given first.
      ok = ParseExportInt(argv[++i], 1, 16, value) && o.cameras.empty();
      o.camera = static_cast<int>(value);
    } else if (arg == "--cameras" && hasValue) {
      ok = ParseCameraList(argv[++i], o.cameras) && o.camera == 0;
    } else if (arg == "--out" && hasValue) {
      o.out = argv[++i];
    } else if ((arg == "--from" || arg == "--at" || arg == "--to") && hasValue) {
      // --from and --at share one field, so when both are given the later one counts.
      auto& time = arg == "--to" ? o.to : o.from;
      time = ParseAtTime(argv[++i]);
      ok = time.has_value();
    } else if (arg == "--rate" && hasValue) {
      ok = ParseExportInt(argv[++i], 1, 30, value);
      o.rate = static_cast<int>(value);
    } else if (arg == "--limit" && hasValue) {
      ok = ParseExportInt(argv[++i], 1, 650, value);
      o.limit = static_cast<int>(value);
    } else if (arg == "--crf" && hasValue) {
      ok = ParseExportInt(argv[++i], 0, 51, value);
      o.crf = static_cast<int>(value);
    } else if (arg == "--as-shown") {
      o.asShown = true;
    } else if (arg == "--no-time") {
      o.overlay = false;
    } else if (arg == "--jobs" && hasValue) {
      ok = ParseExportInt(argv[++i], 1, 256, value);
      o.jobs = static_cast<int>(value);
    } else if (!arg.empty() && arg[0] != '-') {
      o.paths.push_back(arg);
    } else {
      ok = false;
    }
    // i has already moved on to the value, so "--rate 99" is reported as bad argument '99'; an
    // unknown option is reported by its own name.
    if (!ok) return Fail("bad argument '" + std::string(argv[i]) + "' (see --help)");
  }
  // Both times get their date before they are compared below, since a range over midnight,
  // 23:00:00 to 01:00:00, would look reversed by the time of day alone. If only one of them has a
  // date after this, they are not compared.
  if (o.paths.size() == 1 && o.jobs == 0) {
    OnRecordingDayOf(o.paths[0], o.from);
    OnRecordingDayOf(o.paths[0], o.to);
  }
  // (Each of several recordings dates a time of day alone on its own days.)
  if (o.from && o.to && (o.from->year == 0) == (o.to->year == 0) && IsEarlier(*o.to, *o.from))
    return Fail("--to is before --from");
  // --jobs with a single path also goes this way, so the output keeps the form of one line per
  // input. The jobs check their own required options, which is why the check below comes after.
  if (o.paths.size() > 1 || o.jobs > 0) return RunExportJobs(o, argc, argv);
  if (o.paths.empty() || (!o.camera && o.cameras.empty()) || o.out.empty())
    return Fail("PATH, --camera (or --cameras) and --out are required (see --help)");
  return o.cameras.empty() ? RunCameraExport(o) : RunMultiCameraExport(o);
}
