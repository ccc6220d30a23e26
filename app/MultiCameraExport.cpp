// varnel-tool export --cameras: a clip per camera from one pass over the
// recording, the decodes on every core.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/ExportOptions.h"
#include "app/ExportPass.h"
#include "app/ToolInput.h"
#include "backup/FileSha256.h"
#include "export/EvidenceNames.h"
#include "export/ExportFolder.h"
#include "export/ExportRecord.h"
#include "export/MultiCameraCapture.h"
#include "export/SourceHashes.h"
#include "platform/TerminationSignals.h"
#include "records/RecTimeText.h"

namespace varnel {
namespace {

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "varnel-tool export: %s\n", message.c_str());
  return code;
}

// The player's divisions: one, four, nine or sixteen panes.
ScreenLayout LayoutFor(size_t cameras) { return cameras <= 1 ? 1 : cameras <= 4 ? 2 : cameras <= 9 ? 3 : 4; }

// No clip of a pass that failed is left behind, complete-looking or not.
void RemoveClips(const std::vector<ClipOutcome>& clips) {
  std::error_code ignored;
  for (const ClipOutcome& clip : clips) std::filesystem::remove(clip.path, ignored);
}

std::atomic<int> terminatedBy{0};

}  // namespace

int RunMultiCameraExport(const ExportOptions& o) {
  const std::string& path = o.paths[0];
  const int kind = ClassifyToolInput("export", path);
  if (kind == kNotABackup) return kUsageStatus;
  const int partsStatus = ReportUnreadableParts("export", path, kind);
  std::string folder = o.out;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::vector<uint8_t> cells;
  for (int camera : o.cameras) cells.push_back(static_cast<uint8_t>(camera - 1));

  std::atomic<MultiCameraCapture*> capture{nullptr};
  const auto decoders = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  ExportPass pass({.isRecording =
                       [&] {
                         const MultiCameraCapture* c = capture.load();
                         return c && c->IsRecording();
                       },
                   .renderer = [](DisplayFrameRenderer& shown) -> std::unique_ptr<FrameRenderer> {
                     return std::make_unique<MultiCameraCapture>(shown);
                   },
                   .decodeWorkers = decoders});
  if (!pass.Create(LayoutFor(cells.size()), cells)) return Fail("the display cannot be made", 1);
  MultiCameraCapture& clips = pass.Player().Core().RendererAs<MultiCameraCapture>();
  capture.store(&clips);
  // A signal completes the clips on the watch's thread; the pass then ends.
  TerminationWatch watch([&clips](int signal) {
    clips.Close();
    terminatedBy.store(signal);
  });

  if (!pass.Open(path, kind)) return Fail(path + ": cannot be indexed", kUnusableStatus);
  PlaybackEngine& engine = pass.Engine();
  const int cameraCount = engine.State().cameraCount;
  for (int camera : o.cameras)
    if (camera > cameraCount)
      return Fail("camera " + std::to_string(camera) + " is not in " + path + " (cameras 1.." +
                      std::to_string(cameraCount) + ")",
                  kUsageStatus);
  // The sources are hashed once for every clip's record, beside the pass.
  const std::vector<SourceFile> files = pass.SourceFiles(path);
  SourceHashes hashes(files);
  // The pass starts where no camera has a picture at or after --from yet;
  // each clip's window then opens at its camera's first.
  const double fraction = o.from ? pass.FractionShortOf(CalendarSeconds(*o.from)) : 0;
  const RecTime named = o.from ? *o.from : engine.State().startTime;
  std::vector<CameraClip> choices;
  for (int camera : o.cameras) choices.push_back({camera - 1, std::string(AviFileName(camera - 1, named).view())});
  const std::optional<int64_t> from = o.from ? std::optional<int64_t>(CalendarSeconds(*o.from)) : std::nullopt;
  const std::optional<int64_t> to = o.to ? std::optional<int64_t>(CalendarSeconds(*o.to)) : std::nullopt;
  AviChoices style;
  style.keepRecordingTime = !o.asShown;
  style.withOverlay = o.overlay;
  if (!clips.Start(pass.Player().Display(), folder, choices, o.rate, static_cast<uint32_t>(o.limit), from, to, style)) {
    std::error_code error;
    const bool made = std::filesystem::is_directory(folder, error);
    return Fail(folder + (made ? ": no clip can be created in it" : ": not a folder that can be made"), 1);
  }
  engine.RequestSliderSeek(fraction);
  engine.SetPlayMode(PlayMode::Play);
  // Until every clip is past its window or its limit, the end of the data
  // (the engine pauses) or a signal.
  pass.Player().App().RunUntil(
      [&] { return clips.Finished() || engine.GetPlayMode() == PlayMode::Pause || terminatedBy.load() != 0; },
      24 * 3600 * 1000u);
  const bool endOfData = engine.GetPlayMode() == PlayMode::Pause;
  engine.SetPlayMode(PlayMode::Pause);
  if (endOfData && !terminatedBy.load()) pass.WaitUntilShown();
  clips.Close();
  pass.Stop();

  const std::vector<ClipOutcome> outcomes = clips.Outcomes();
  for (const ClipOutcome& clip : outcomes) {
    if (clip.failed) {
      RemoveClips(outcomes);
      return Fail(clip.path + ": the clip could not be written whole (is the disk full?); no clip was kept", 1);
    }
    if (clip.frames == 0) {
      RemoveClips(outcomes);
      return Fail("no picture of camera " + std::to_string(clip.camera + 1) + " could be decoded" +
                      (o.from || o.to ? " between --from and --to" : "") + "; no clip was kept",
                  1);
    }
  }
  // The records of the clips' origin, once every clip is complete; a pass
  // whose records cannot all be written keeps nothing.
  std::vector<std::string> sources;
  for (const SourceFile& file : files) sources.push_back(file.path);
  const std::vector<SourceDigest> digests = hashes.Wait();
  const std::vector<std::string> cutShort = pass.SourcesCutShort(path);
  std::vector<std::string> records;
  for (const ClipOutcome& clip : outcomes) {
    ExportRecord record;
    record.output = clip.path;
    record.sources = sources;
    record.camera = clip.camera + 1;
    record.from = o.from ? FormatRecTime(*o.from) : "";
    record.to = o.to ? FormatRecTime(*o.to) : "";
    record.frames = clip.frames;
    record.settings = ClipRecordSettings(clip.clip);
    for (const std::string& cut : cutShort) record.settings.push_back({"incomplete", "the source ended early: " + cut});
    record.exportedAt = LocalTimeText();
    record.sourceDigests = digests;
    records.push_back(WriteExportRecord(record).ValueOr(""));
    if (records.back().empty()) {
      RemoveClips(outcomes);
      std::error_code ignored;
      for (const std::string& written : records) std::filesystem::remove(written, ignored);
      return Fail("cannot write the record " + clip.path + ".json (is the disk full?); no clip was kept", 1);
    }
  }
  std::string json = "{\"clips\":[";
  for (const ClipOutcome& clip : outcomes) {
    if (&clip != &outcomes.front()) json += ",";
    json += "{\"camera\":" + std::to_string(clip.camera + 1) + ",\"frames\":" + std::to_string(clip.frames) + "," +
            ClipJsonMembers(clip.clip) + ",\"path\":" + JsonQuoted(clip.path) + ",\"sha256\":\"" +
            FileSha256(clip.path).ValueOr("") + "\"}";
  }
  std::printf("%s]}\n", json.c_str());
  std::fflush(stdout);
  if (!cutShort.empty())
    return Fail("the clips are short: " + cutShort.front() + " (it shrank while it was read)", kUnusableStatus);
  return terminatedBy.load() ? 128 + terminatedBy.load() : partsStatus;
}

}  // namespace varnel
