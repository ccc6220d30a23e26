// varnel-tool report: one PDF an examiner can hand on, and its JSON twin:
// the recording's files with their hashes, its times and cameras, the
// coverage plot with its gaps and anomalies, a still of each camera at the
// times asked for, and the export records found beside it, checked again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/AtOption.h"
#include "app/Commands.h"
#include "app/ExportPass.h"
#include "app/ReportPages.h"
#include "app/TimelinePlot.h"
#include "app/ToolInput.h"
#include "backup/BackupSetIndex.h"
#include "backup/EngineState.h"
#include "backup/FileSha256.h"
#include "backup/GoToTime.h"
#include "backup/RecordingSurvey.h"
#include "export/CapturePixels.h"
#include "export/ExportRecord.h"
#include "export/PendingFile.h"
#include "platform/File.h"
#include "platform/ModuleVersion.h"
#include "platform/ui/Print.h"
#include "records/RecTimeText.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReportHelp =
    "usage: varnel-tool report PATH --out REPORT.pdf [--at TIME]... [--records DIR]...\n"
    "\n"
    "Writes one PDF of a recorder backup that an examiner can hand on, and its\n"
    "JSON twin beside it (REPORT.json): the recording's files with their sizes\n"
    "and SHA-256, its start and end, its cameras, the coverage plot with the\n"
    "gaps and anomalies marked and listed, a still of every camera at each\n"
    "--at time (its first picture at or after it), and every export record\n"
    "found beside the recording (in its folder and below, and in each\n"
    "--records DIR), each checked again. Every page carries its number, the\n"
    "tool's version and the time of the report. Neither file replaces one\n"
    "that exists: a taken name gets _2, _3 ... Prints {\"pdf\":...,\"json\":...}.\n"
    "\n"
    "  --at TIME      \"YYYY-MM-DD hh:mm:ss\", or \"hh:mm:ss\" on the recording's day\n"
    "  --records DIR  another folder to look for export records in\n";

// Counted as recursive_directory_iterator counts depth, where entries directly in the starting
// folder are at 0.
constexpr int kRecordSearchDepth = 3;
constexpr size_t kMaxRecordBytes = 1 << 20;
// How far past a time asked for a camera's still is looked for.
constexpr int64_t kStillReachSeconds = 60;

// Prints the reason to stderr and hands back the exit status, so a caller can leave with return
// Fail(...). The default status is for a bad command line; RunReport passes kUnusableStatus for a
// backup it could not index and 1 for stills or output files it could not make.
int Fail(const std::string& message, int code = kUsageStatus) {
  std::fprintf(stderr, "varnel-tool report: %s\n", message.c_str());
  return code;
}

// One file of the backup set. sha256 is left empty when hashing fails, so the file is still
// listed.
struct ReportFile {
  std::string path;
  uint64_t bytes = 0;
  std::string sha256;
};

// One camera's picture for one asked time. asked is also the key Layout groups by, so stills of
// the same time must carry exactly the same text; shown is the player's time when the picture was
// captured, up to kStillReachSeconds later.
struct ReportStill {
  std::string asked;
  int camera = 0;  // 0-based
  std::string shown;
  PageImage image;
};

// One export record after checking. The fields from camera to sha256 are cut out of the record's
// text by Match and stay text; an empty one means that its pattern was not found. camera holds
// digits or the word null, ready to go into JSON without quotes.
struct ReportExport {
  std::string record, output, camera, from, to, frames, span, sha256;
  bool verified = false;
  std::string problem;  // which file did not match
};

// Everything both output files say, except the plot's pixels. RunReport fills it completely before
// Layout and Json read it, which is why the PDF and the JSON agree.
struct CaseReport {
  std::string path, start, end, madeAt, version;
  std::vector<ReportFile> files;
  std::vector<CameraCoverageRow> coverage;
  std::vector<Anomaly> anomalies;
  std::vector<ReportStill> stills;
  std::vector<ReportExport> exports;
};

// Takes calendar seconds, the unit in which gaps and asked times are compared and subtracted here,
// and gives the text used in both files.
std::string Seconds(int64_t t) { return FormatRecTime(RecTimeOfCalendarSeconds(t)); }

// For each time (ascending), the first picture of each camera at or after it.
std::vector<ReportStill> TakeStills(const std::string& path, int kind, const EngineState& engine,
                                    const RecordingSurvey& survey, std::vector<int64_t> times, ExportPass& pass) {
  const std::vector<CameraCoverageRow>& rows = survey.coverage;
  std::vector<ReportStill> stills;
  std::sort(times.begin(), times.end());
  // One bit for each camera that has pictures: cameras 0 and 2 give binary 101. Numbers from 16 up
  // are left out, as the cells and the capture loop below run only from 0 to 15.
  ChannelMask recorded = 0;
  for (const CameraCoverageRow& row : rows)
    if (row.pictures > 0 && row.camera < 16) recorded |= ChannelMask{1} << row.camera;
  // All sixteen cameras get a cell, recorded or not; the recorded mask later keeps the empty ones
  // out of the stills.
  std::vector<uint8_t> cells;
  for (uint8_t camera = 0; camera < 16; ++camera) cells.push_back(camera);
  // Without times the player is not even created. A failed Create or Open also returns the empty
  // list, which RunReport turns into an error when times were asked for.
  if (times.empty() || !pass.Create(4, cells) || !pass.Open(path, kind)) return stills;
  DisplayManager& display = pass.Player().Display();
  const DisplayFrameRenderer& shown = pass.Player().Core().DisplayRenderer();
  for (int64_t time : times) {
    // By the slider to the first picture at or after the time, as Ctrl+G goes there.
    const GoToTarget target =
        ResolveGoTo(survey.index, engine.set, engine.cameraCount, RecTimeOfCalendarSeconds(time), recorded);
    // Leaves this time without stills but goes on with the others.
    if (target.place == TimePlace::Empty) continue;
    // The slider only gets near the place, so the rest is stepped: one Step after the seek, then
    // picturesBefore more. With picturesBefore at 3 that makes four steps, or fewer if Step
    // returns false first. The loop after it covers the case where the player's time is still
    // short of the one asked for.
    pass.Seek(target.fraction);
    bool more = pass.Step();
    for (long i = 0; more && i < target.picturesBefore; ++i) more = pass.Step();
    while (more && pass.Now() < time) more = pass.Step();
    // Both start afresh for each time, so a camera gets at most one still per time asked for.
    ChannelMask taken = 0;
    std::vector<ReportStill> atTime;
    // The window includes both ends: for 14:07:00 a picture at 14:08:00 still counts and one at
    // 14:08:01 ends the search. The lower bound matters where the recorder's clock was set back:
    // once the player's time falls below the one asked for, pictures are no longer at or after it.
    while (more && pass.Now() <= time + kStillReachSeconds && pass.Now() >= time) {
      // Cameras shown by the last step that are recorded and still lack a still. With recorded
      // 0111, taken 0001 and LastShown 0011 this leaves 0010, the second camera.
      const ChannelMask fresh = shown.LastShown() & recorded & ~taken;
      for (int camera = 0; camera < 16; ++camera) {
        // A camera skipped here, or below for want of bytes, does not get its taken bit, so a
        // later picture inside the window can still supply its still.
        if (!((fresh >> camera) & 1) || !display.Cameras().HoldsPicture(camera)) continue;
        BITMAPINFO info{};
        display.Cameras().GetPicture(camera, info);
        // biHeight is negative for a top-down bitmap, hence the abs below: 720 by -576 gives 360
        // by 288. The max keeps a side of one pixel from being halved to 0.
        const OwnedBitmap bitmap = display.MakeCameraBitmap(1, camera);
        // Half size is plenty for a sheet of sixteen and keeps the file small.
        const int32_t w = std::max(1, info.bmiHeader.biWidth / 2),
                      h = std::max(1, std::abs(info.bmiHeader.biHeight) / 2);
        const std::vector<uint8_t> bytes = bitmap ? CapturePixels(bitmap.Get(), w, h) : std::vector<uint8_t>{};
        if (bytes.empty()) continue;
        ReportStill still{Seconds(time), camera, Seconds(pass.Now()), {}};
        still.image.width = w;
        still.image.height = h;
        // Captured bytes come four to a pixel, so 360 by 288 makes 103680 pixels out of 414720
        // bytes. The memcpy fits only as long as one element of pixels is four bytes.
        still.image.pixels.resize(bytes.size() / 4);
        std::memcpy(still.image.pixels.data(), bytes.data(), bytes.size());
        atTime.push_back(std::move(still));
        taken |= ChannelMask{1} << camera;
      }
      // Stops as soon as every recorded camera has its still, instead of playing on to the end of
      // the window.
      if (taken == recorded) break;
      more = pass.Step();
    }
    // Stills were added in the order their pictures came up. Sorting within one time gives the
    // sheet its camera order and keeps the times themselves ascending, with all stills of a time
    // next to each other as Layout needs.
    std::sort(atTime.begin(), atTime.end(), [](const auto& a, const auto& b) { return a.camera < b.camera; });
    for (ReportStill& still : atTime) stills.push_back(std::move(still));
  }
  pass.Stop();
  return stills;
}

// Returns the first capture group of the first match, so the pattern must have one. No match gives
// an empty string, which callers cannot tell from a field that is present but empty.
std::string Match(const std::string& text, const std::string& pattern) {
  std::smatch found;
  return std::regex_search(text, found, std::regex(pattern)) ? found[1].str() : std::string();
}

// Every export record under folder (a few levels down), checked again.
void FindExports(const fs::path& folder, std::vector<ReportExport>& exports) {
  // A folder that cannot be opened leaves the loop unentered and adds nothing; it does not stop
  // the report. An error from increment ends the walk but keeps the records found so far.
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
  for (; !error && it != end; it.increment(error)) {
    // A directory at depth 3 is listed but not entered: folder/a/b/c/x.json is found,
    // folder/a/b/c/d/x.json is not.
    if (it.depth() >= kRecordSearchDepth) it.disable_recursion_pending();
    if (!it->is_regular_file(error) || it->path().extension() != ".json") continue;
    const std::string recordPath = it->path().string();
    const auto text = ReadWholeFile(recordPath, kMaxRecordBytes);
    if (!text) continue;
    Result<std::vector<VerifiedFile>> verified = VerifyExportRecord(*text, recordPath);
    // Any other JSON may lie in these folders, so a file that gives no result is passed over
    // silently. A record whose files have changed or gone does give a result, and shows it in the
    // match flags read below.
    if (!verified) continue;
    const std::vector<VerifiedFile>& files = *verified;
    std::error_code ignored;
    // The same record can be reached twice when a --records folder overlaps the recording's own or
    // another one. equivalent compares the files themselves, so a different spelling of the path
    // or a link does not list it again.
    if (std::any_of(exports.begin(), exports.end(),
                    [&](const auto& e) { return fs::equivalent(e.record, recordPath, ignored); }))
      continue;
    ReportExport e;
    e.record = recordPath;
    // Relies on a successful result holding at least one file, with the exported one first.
    e.output = files.front().path;
    // These patterns expect exactly one space after the colon, and the first match in the text
    // wins. A change to the layout of the records would leave the fields empty without any error.
    e.camera = Match(*text, R"re("camera": (\d+|null))re");
    e.from = Match(*text, R"re("from": "([^"]*)")re");
    e.to = Match(*text, R"re("to": "([^"]*)")re");
    e.frames = Match(*text, R"re("frames": (\d+))re");
    e.span = Match(*text, R"re("span": "([^"]*)")re");
    // The [^}]* keeps the search inside the export object, so the hash of another file named in
    // the record is not taken for it.
    e.sha256 = Match(*text, R"re("export": \{[^}]*"sha256": "([0-9a-f]{64})")re");
    e.verified = std::all_of(files.begin(), files.end(), [](const VerifiedFile& f) { return f.match; });
    // Only the first file that does not match is named; verified is already false if any of them
    // fails.
    for (const VerifiedFile& f : files)
      if (!f.match && e.problem.empty())
        e.problem = f.path + (f.check == FileCheck::Changed ? ": changed" : ": not found");
    exports.push_back(std::move(e));
  }
}

std::string Quoted(const std::string& text) { return JsonQuoted(text); }

// Builds the JSON by hand: text goes through Quoted, numbers go in as they are. In each list the
// comma stands before every item but the first, so an empty list comes out as []. Recording
// cameras are counted from 0 in the report and from 1 here, so row.camera 0 is written as 1.
std::string Json(const CaseReport& r) {
  std::string out =
      "{\"tool\": \"varnel-tool\", \"version\": " + Quoted(r.version) + ", \"madeAt\": " + Quoted(r.madeAt);
  out += ",\n \"recording\": " + Quoted(r.path) + ", \"start\": " + Quoted(r.start) + ", \"end\": " + Quoted(r.end);
  out += ",\n \"files\": [";
  for (size_t i = 0; i < r.files.size(); ++i)
    out += std::string(i ? ",\n  " : "\n  ") + "{\"path\": " + Quoted(r.files[i].path) +
           ", \"bytes\": " + std::to_string(r.files[i].bytes) + ", \"sha256\": " + Quoted(r.files[i].sha256) + "}";
  out += "],\n \"cameras\": [";
  for (size_t i = 0; i < r.coverage.size(); ++i) {
    const CameraCoverageRow& row = r.coverage[i];
    out += std::string(i ? ",\n  " : "\n  ") + "{\"camera\": " + std::to_string(row.camera + 1) +
           ", \"pictures\": " + std::to_string(row.pictures) + ", \"gaps\": [";
    // A gap's seconds are simply to minus from: 14:10:00 to 14:10:45 is written as 45.
    for (size_t g = 0; g < row.gaps.size(); ++g)
      out += std::string(g ? ", " : "") + "{\"from\": " + Quoted(Seconds(row.gaps[g].from)) +
             ", \"to\": " + Quoted(Seconds(row.gaps[g].to)) +
             ", \"seconds\": " + std::to_string(row.gaps[g].to - row.gaps[g].from) + "}";
    out += "]}";
  }
  out += "],\n \"anomalies\": [";
  for (size_t i = 0; i < r.anomalies.size(); ++i)
    out += std::string(i ? ",\n  " : "\n  ") + "{\"kind\": " + Quoted(AnomalyKindName(r.anomalies[i].kind)) +
           ", \"text\": " + Quoted(DescribeAnomaly(r.anomalies[i])) + "}";
  out += "],\n \"stills\": [";
  for (size_t i = 0; i < r.stills.size(); ++i)
    out += std::string(i ? ",\n  " : "\n  ") + "{\"asked\": " + Quoted(r.stills[i].asked) +
           ", \"camera\": " + std::to_string(r.stills[i].camera + 1) + ", \"shown\": " + Quoted(r.stills[i].shown) +
           "}";
  out += "],\n \"exports\": [";
  for (size_t i = 0; i < r.exports.size(); ++i) {
    const ReportExport& e = r.exports[i];
    // The camera goes in unquoted, as Match lets through only digits or null; an empty one is
    // written as null to keep the JSON valid. The problem key is there only when a file did not
    // match.
    out += std::string(i ? ",\n  " : "\n  ") + "{\"record\": " + Quoted(e.record) +
           ", \"output\": " + Quoted(e.output) + ", \"camera\": " + (e.camera.empty() ? "null" : e.camera) +
           ", \"from\": " + Quoted(e.from) + ", \"to\": " + Quoted(e.to) + ", \"span\": " + Quoted(e.span) +
           ", \"sha256\": " + Quoted(e.sha256) + ", \"verified\": " + (e.verified ? "true" : "false") +
           (e.problem.empty() ? "" : ", \"problem\": " + Quoted(e.problem)) + "}";
  }
  return out + "]}\n";
}

// Run by WritePdfDocument's callback once the size of the page area is known. The calls to pages
// follow the reading order, since ReportPages only flows downwards.
std::vector<PageContent> Layout(const CaseReport& r, const PageImage& timeline, double widthMm, double heightMm) {
  ReportPages pages(widthMm, heightMm);
  pages.Line("Case report: " + fs::path(r.path).filename().string(), 16, true);
  pages.Line("Recording " + r.path);
  pages.Line("From " + r.start + " to " + r.end);
  std::string cameras = "Cameras:";
  for (const CameraCoverageRow& row : r.coverage)
    cameras += " " + std::to_string(row.camera + 1) + " (" + std::to_string(row.pictures) + " pictures)";
  pages.Line(cameras);
  pages.Space(3);
  pages.Line("Files", 11, true);
  for (const ReportFile& f : r.files) {
    pages.Line(fs::path(f.path).filename().string() + "   " + std::to_string(f.bytes) + " bytes");
    pages.Line("SHA-256 " + f.sha256, 8);
  }
  pages.Space(3);
  pages.Line("Coverage", 11, true);
  // At most half the page high. Picture drops an image without a size, so a plot that could not be
  // drawn leaves just the heading and the gap lines.
  pages.Picture(timeline, heightMm / 2);
  bool anyGap = false;
  for (const CameraCoverageRow& row : r.coverage)
    for (const CoverageSpan& gap : row.gaps) {
      pages.Line("Gap: camera " + std::to_string(row.camera + 1) + ", " + Seconds(gap.from) + " to " + Seconds(gap.to) +
                 " (" + std::to_string(gap.to - gap.from) + " s)");
      anyGap = true;
    }
  if (!anyGap) pages.Line("No gaps.");
  pages.Space(3);
  pages.Line("Anomalies", 11, true);
  for (const Anomaly& a : r.anomalies) pages.Line(DescribeAnomaly(a), 8);
  if (r.anomalies.empty()) pages.Line("None found.");
  if (!r.stills.empty()) {
    pages.Space(3);
    pages.Line("Stills", 11, true);
    // The outer loop has no step of its own: the inner one moves first on over all neighbours with
    // the same asked text. It takes at least one still each time round, because the first one
    // equals itself, so the outer loop ends.
    for (size_t first = 0; first < r.stills.size();) {
      const std::string asked = r.stills[first].asked;
      pages.Line("At or after " + asked);
      std::vector<PageImage> images;
      std::vector<std::string> captions;
      for (; first < r.stills.size() && r.stills[first].asked == asked; ++first) {
        images.push_back(r.stills[first].image);
        char camera[24];
        std::snprintf(camera, sizeof camera, "Camera %02d", r.stills[first].camera + 1);
        captions.push_back(std::string(camera) + "  " + r.stills[first].shown);
      }
      // Four columns put sixteen cameras in four rows.
      pages.PictureRow(std::move(images), captions, 4);
    }
  }
  pages.Space(3);
  pages.Line("Export records", 11, true);
  for (const ReportExport& e : r.exports) {
    // Match leaves from or to empty when the record has no quoted time there, and the line then
    // reads start or end.
    pages.Line(fs::path(e.output).filename().string() + "   camera " + (e.camera.empty() ? "-" : e.camera) + "   " +
               (e.from.empty() ? "start" : e.from) + " to " + (e.to.empty() ? "end" : e.to) +
               (e.span.empty() ? "" : "   span " + e.span) + (e.frames.empty() ? "" : "   " + e.frames + " frames"));
    pages.Line("SHA-256 " + e.sha256 + "   " + (e.verified ? "verified" : "NOT VERIFIED: " + e.problem), 8);
  }
  if (r.exports.empty()) pages.Line("None found.");
  const std::string foot = "varnel-tool " + r.version + "   report made " + r.madeAt;
  // The footer is passed as a function because the number of pages is not known until everything
  // has been laid out.
  return pages.Finish([&](size_t page, size_t count) {
    return foot + "   page " + std::to_string(page) + " of " + std::to_string(count);
  });
}

// Written under no name and named once whole, never over a file.
std::string WriteNamed(const std::string& target,
                       const std::function<bool(const std::string& path, PendingFile& file)>& write) {
  // The file is created in the folder where it will be named. A bare name such as r.pdf has no
  // parent path, so the current folder stands in for it.
  const fs::path out(target);
  const std::string folder = out.has_parent_path() ? out.parent_path().string() : ".";
  auto file = PendingFile::Create(folder);
  // The /proc path lets a writer that takes only a path open the unnamed file through its
  // descriptor; with descriptor 7 it is /proc/self/fd/7. If write fails, Publish is not reached
  // and no half-written file gets a name. The result is the name really given, or empty on
  // failure.
  if (!file || !write("/proc/self/fd/" + std::to_string(file->Fd()), *file)) return {};
  return file->Publish(out.filename().string()).ValueOr("");
}

}  // namespace
}  // namespace varnel

int RunReport(int argc, char** argv) {
  using namespace varnel;
  std::string path, out;
  std::vector<RecTime> at;
  std::vector<std::string> recordFolders;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return std::fputs(kReportHelp, stdout), 0;
    // An option given last without its value matches none of these branches and ends as a bad
    // argument. So does a second PATH, because path is no longer empty.
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--at" && i + 1 < argc) {
      const auto time = ParseAtTime(argv[++i]);
      if (!time) return Fail("bad time '" + std::string(argv[i]) + "' (see --help)");
      at.push_back(*time);
    } else if (arg == "--records" && i + 1 < argc) {
      recordFolders.emplace_back(argv[++i]);
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = argv[i];
    } else {
      return Fail("bad argument '" + std::string(arg) + "' (see --help)");
    }
  }
  if (path.empty() || out.empty()) return Fail("PATH and --out REPORT.pdf are required (see --help)");
  // The comparison is exact, so .PDF is refused too.
  if (fs::path(out).extension() != ".pdf") return Fail("--out must name a .pdf file");
  const int kind = ClassifyToolInput("report", path);
  if (kind == kNotABackup) return kUsageStatus;
  if (kind != kRecorderBackup) return Fail("needs a recorder backup");
  EngineState engine;
  IndexHooks hooks;
  // SetRecordingTimes runs only when the set has opened. If it is the one that fails, opened holds
  // no failure, so the message ends without a reason.
  if (const Result<void> opened = OpenBackupSet(path, engine, hooks); !opened || !SetRecordingTimes(engine))
    return Fail(path + ": recorder backup not indexed" + (opened ? std::string{} : ": " + opened.Failure().text),
                kUnusableStatus);
  std::vector<int64_t> times;
  // A time given as hh:mm:ss has no date yet; it gets the recording's day here, before being
  // turned into seconds. The times keep the order of the command line, and TakeStills sorts its
  // own copy.
  for (RecTime t : at) {
    std::optional<RecTime> dated = t;
    OnRecordingDayOf(path, dated);
    times.push_back(CalendarSeconds(*dated));
  }

  CaseReport report;
  // Made absolute because its parent folder is searched for export records below; a bare file name
  // would have an empty parent.
  report.path = fs::absolute(path).lexically_normal().string();
  report.start = FormatRecTime(engine.startTime);
  report.end = FormatRecTime(engine.endTime);
  report.version = ProgramVersionText();
  report.madeAt = LocalTimeText();
  for (int i = 0; i < engine.set.fileCount; ++i) {
    const std::string& file = engine.set.files[i].path;
    std::error_code error;
    report.files.push_back({fs::absolute(file).lexically_normal().string(),
                            static_cast<uint64_t>(fs::file_size(file, error)), FileSha256(file).ValueOr("")});
  }
  // Surveyed once and shared: the same rows feed the lists, the plot and the choice of cameras for
  // the stills.
  const RecordingSurvey survey = SurveyRecording(engine.set, engine.cameraCount);
  report.coverage = survey.coverage;
  report.anomalies = survey.anomalies;
  // The recording's folder comes first, and FindExports drops what a --records folder repeats.
  FindExports(fs::path(report.path).parent_path(), report.exports);
  for (const std::string& folder : recordFolders) FindExports(folder, report.exports);

  // Must come before the ExportPass, since Qt reads the variable when its application is created.
  // The last argument 0 keeps a value the user has already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The pass's application also draws the plot and writes the pages.
  ExportPass pass({.isRecording = [] { return false; }, .renderer = {}});
  report.stills = TakeStills(path, kind, engine, survey, times, pass);
  // Fails only when not one still was found for all the times together; if some times have
  // pictures, the report is made with those. Nothing has been written at this point.
  if (!times.empty() && report.stills.empty()) return Fail("no picture at or after the --at times", 1);

  int32_t plotHeight = 0;
  const OwnedBitmap plot = DrawTimelineBitmap(
      report.coverage, report.anomalies,
      fs::path(path).filename().string() + "   " + report.start + " to " + report.end, 1000, &plotHeight);
  PageImage timeline;
  // If the plot cannot be drawn or captured, timeline stays as it was constructed and the report
  // goes on without it.
  if (const auto bytes = plot ? CapturePixels(plot.Get(), 1000, plotHeight) : std::vector<uint8_t>{}; !bytes.empty()) {
    timeline.width = 1000;
    timeline.height = plotHeight;
    timeline.pixels.resize(bytes.size() / 4);
    std::memcpy(timeline.pixels.data(), bytes.data(), bytes.size());
  }
  // The PDF goes first because the JSON is named after the name it really got: if report.pdf is
  // taken and the PDF becomes report_2.pdf, the JSON asks for report_2.json.
  const std::string pdf = WriteNamed(out, [&](const std::string& into, PendingFile&) {
    return WritePdfDocument(into, "Case report " + fs::path(path).filename().string(),
                            [&](double w, double h) { return Layout(report, timeline, w, h); }) == PrintResult::Printed;
  });
  if (pdf.empty()) return Fail("cannot write " + out, 1);
  const std::string text = Json(report);
  const std::string json =
      WriteNamed(fs::path(pdf).replace_extension(".json").string(),
                 [&](const std::string&, PendingFile& file) { return file.WriteAll(text.data(), text.size()).Ok(); });
  // The PDF already has its name by now and stays in place.
  if (json.empty()) return Fail("cannot write the JSON beside " + pdf, 1);
  std::printf("{\"pdf\":%s,\"json\":%s}\n", JsonQuoted(pdf).c_str(), JsonQuoted(json).c_str());
  // Both files are finished and their names printed before this call decides the exit status.
  return ReportUnreadableParts("report", engine.set);
}
