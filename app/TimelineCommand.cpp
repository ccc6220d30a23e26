// varnel-tool timeline: where each camera of a recorder backup has pictures,
// where it has gaps, and where its clock went back, as a plot and as JSON.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/Commands.h"
#include "app/TimelinePlot.h"
#include "app/ToolInput.h"
#include "backup/BackupSetIndex.h"
#include "backup/EngineState.h"
#include "backup/RecordingSurvey.h"
#include "platform/ui/Application.h"
#include "records/RecTimeText.h"

namespace {

using namespace varnel;

constexpr const char* kTimelineHelp =
    "usage: varnel-tool timeline PATH [--png OUT] [--json]\n"
    "\n"
    "Walks every record of a recorder backup once and shows, for each camera,\n"
    "the stretches with pictures and the gaps between them (no picture for\n"
    "longer than four of the camera's own periods, and at least 2 s).\n"
    "\n"
    "  --png OUT   one row per camera on the recording's time axis: green with\n"
    "              pictures, red a gap, orange where the clock went back\n"
    "  --json      per camera: pictures, pictures per second, spans and gaps\n"
    "              (the default when --png is not given)\n";

// Gives one stretch as a JSON object. The text ends with its closing brace, which Json counts on
// when it adds a member to a gap.
std::string Span(const CoverageSpan& s) {
  return "{\"from\": \"" + FormatRecTime(RecTimeOfCalendarSeconds(s.from)) + "\", \"to\": \"" +
         FormatRecTime(RecTimeOfCalendarSeconds(s.to)) + "\"}";
}

// Puts the document together by hand: the only values are numbers and formatted times, so nothing
// needs escaping. With no rows the result is {"cameras": []}.
std::string Json(const std::vector<CameraCoverageRow>& rows) {
  std::string out = "{\"cameras\": [";
  for (size_t r = 0; r < rows.size(); ++r) {
    const CameraCoverageRow& row = rows[r];
    // The fixed text takes 62 of the 127 usable characters, which leaves 65 for the three numbers.
    char head[128];
    // Cameras count from 0 in the row and from 1 in the output, so row camera 0 is printed as 1.
    std::snprintf(head, sizeof head, "%s{\"camera\": %d, \"pictures\": %llu, \"picturesPerSecond\": %.3f, \"spans\": [",
                  r ? ", " : "", row.camera + 1, static_cast<unsigned long long>(row.pictures), row.picturesPerSecond);
    out += head;
    for (size_t i = 0; i < row.spans.size(); ++i) out += (i ? ", " : "") + Span(row.spans[i]);
    out += "], \"gaps\": [";
    for (size_t i = 0; i < row.gaps.size(); ++i) {
      out += (i ? ", " : "") + Span(row.gaps[i]);
      // The text now ends with the gap's closing brace, and the insertion goes just before it:
      // {"from": A, "to": B} becomes {"from": A, "to": B, "seconds": 12}.
      out.insert(out.size() - 1, ", \"seconds\": " + std::to_string(row.gaps[i].to - row.gaps[i].from));
    }
    out += "]}";
  }
  return out + "]}";
}

}  // namespace

int RunTimeline(int argc, char** argv) {
  std::string path, png;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return std::fputs(kTimelineHelp, stdout), 0;
    // As the last argument, --png has no value to take and falls through to the
    // unexpected-argument line.
    if (arg == "--png" && i + 1 < argc) png = argv[++i];
    else if (arg == "--json") json = true;
    else if (path.empty() && arg[0] != '-') path = argv[i];
    else return std::fprintf(stderr, "varnel-tool timeline: unexpected argument '%s' (see --help)\n", argv[i]), 2;
  }
  if (path.empty()) return std::fputs(kTimelineHelp, stderr), 2;
  if (png.empty()) json = true;

  const int kind = ClassifyToolInput("timeline", path);
  if (kind == kNotABackup) return kUsageStatus;
  if (kind != kRecorderBackup)
    return std::fputs("varnel-tool timeline: needs a recorder backup\n", stderr), kUsageStatus;
  EngineState engine;
  IndexHooks hooks;
  // SetRecordingTimes runs only after the set has opened, so a failure with opened still true can
  // only mean that its answer was no; that picks the message.
  const Result<void> opened = OpenBackupSet(path, engine, hooks);
  if (!opened || !SetRecordingTimes(engine))
    return std::fprintf(stderr, "varnel-tool timeline: %s: recorder backup not indexed: %s\n", path.c_str(),
                        opened ? "the set is empty" : opened.Failure().text.c_str()),
           kUnusableStatus;
  const RecordingSurvey survey = SurveyRecording(engine.set, engine.cameraCount);
  const std::vector<CameraCoverageRow>& rows = survey.coverage;

  if (!png.empty()) {
    // Has to come before Application, since Qt picks its platform when the application object is
    // made. The final 0 keeps a value the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application app;
    const std::string title = std::filesystem::path(path).filename().string() + "   " +
                              FormatRecTime(engine.startTime) + " to " + FormatRecTime(engine.endTime);
    if (!WriteTimelinePng(rows, survey.anomalies, title, png))
      return std::fprintf(stderr, "varnel-tool timeline: %s cannot be written\n", png.c_str()), kUnusableStatus;
  }
  // Comes after the PNG, so a plot that cannot be written ends the command with no JSON printed.
  if (json) std::printf("%s\n", Json(rows).c_str());
  return ReportUnreadableParts("timeline", engine.set);
}
