/*
 * Answers the examiner's keys with stills, the recording information and a case report. A
 * successful opening goes through OpeningFinished, which lists the source files, hands them to
 * exportTools_ and sets openPath_; WriteCaseReport needs that path, and the information window
 * shows the sources exportTools_ holds. Stills and the report take their time from the engine's
 * present frame and are offered or given a place in the export folder. A timer refreshes the
 * information window until its wait is over or it is hidden.
 */
#include "player/ExaminerTools.h"

#include <filesystem>

#include "export/ExportFolder.h"
#include "platform/TextUnits.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "player/PlayerMessages.h"
#include "player/SkinRects.h"
#include "records/RecTimeText.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

// How often the information window looks at the hashes while they run.
constexpr uint32_t kInformationRefreshMs = 250;

std::optional<std::string> SystemSaveDialog(HWND owner, const std::string& suggested) {
  std::u16string file(4096, u'\0');
  const std::u16string name = ToUtf16(std::filesystem::path(suggested).filename().string());
  // The buffer works both ways: it carries the suggested name into the dialog and the chosen path
  // out of it.
  std::copy(name.begin(), name.end(), file.begin());
  const std::u16string folder = ToUtf16(std::filesystem::path(suggested).parent_path().string());
  // Pairs of label and pattern, each ended by a zero; the literal's own terminator adds the second
  // zero that ends the list.
  static constexpr char16_t kFilter[] = u"PNG Files (*.png)\0*.png\0All Files (*)\0*\0";
  OPENFILENAMEW dialog;
  dialog.hwndOwner = owner;
  dialog.hInstance = kModuleInstance;
  dialog.lpstrFilter = kFilter;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<uint32_t>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = u"Save still";
  dialog.Flags = OFN_EXPLORER;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  // Read as a C string, so the unused rest of the 4096 units is left out.
  return ToUtf8(std::u16string_view(file.c_str()));
}

// Makes a time usable in a file name: a part such as 10:20:30 becomes 10-20-30, and a space
// becomes an underscore.
std::string TimeName(const RecTime& t) {
  std::string text = FormatRecTime(t);
  for (char& c : text)
    if (c == ' ' || c == ':') c = c == ' ' ? '_' : '-';
  return text;
}

}  // namespace

bool ExaminerTools::OnKey(WPARAM key) {
  // GetKeyState sets the top bit of its result while the key is down, which makes the value
  // negative.
  const bool shift = GetKeyState(static_cast<int>(VK_SHIFT)) < 0;
  if (key == 'S') {
    SaveStills(shift);
    return true;
  }
  if (key == 'I' && !shift) {
    ShowRecordingInformation();
    return true;
  }
  if (key == 'R' && !shift) {
    WriteCaseReport();
    return true;
  }
  return false;
}

std::optional<std::string> ExaminerTools::ChooseStillPath(const std::string& suggestedName) {
  const std::string suggested = (std::filesystem::path(ExportFolder()) / suggestedName).string();
  // Made before the dialog opens, so that it can start in the folder. With no export folder the
  // suggestion is a bare name and the system dialog gets no initial folder.
  CreateExportFolder(ExportFolder());
  const HWND owner = panel_.Window();
  return chooseSaveFile_ ? chooseSaveFile_(owner, suggested) : SystemSaveDialog(owner, suggested);
}

void ExaminerTools::SaveStills(bool eachCamera) {
  const RecTime time = FrameTimeOf(engine_.State().frame);
  const std::string name = (eachCamera ? "CAMERAS_" : "DISPLAY_") + TimeName(time) + ".png";
  const std::optional<std::string> chosen = ChooseStillPath(name);
  if (!chosen || chosen->empty()) return;
  const ChannelMask shown = panes_.ShownCameras();
  std::optional<Error> missing;
  if (!eachCamera) {
    if (const Result<std::string> saved = exportTools_.SaveDisplayStill(*chosen, shown, time); !saved)
      missing = saved.Failure();
  } else {
    // The chosen name is the base of each camera's file.
    std::filesystem::path base(*chosen);
    // A chosen gate.png becomes the base gate. Another ending, as in gate.v2, is taken as part of
    // the name and stays.
    if (base.extension() == ".png") base.replace_extension();
    if (const auto saved = exportTools_.SaveCameraStills(base.string(), shown, time); !saved) missing = saved.Failure();
  }
  if (missing) note_(u"No still: " + ToUtf16(missing->text));
}

void ExaminerTools::ShowRecordingInformation() {
  // The window keeps asking through this function after the call has returned, so it captures the
  // PlayerGoTo itself and not this local name's scope. No value means the survey still runs; an
  // empty list means it has nothing to tell.
  PlayerGoTo& goTo = goTo_;
  information_.Show(panel_.Window(), exportTools_.Sources(), opener_.OpenName(),
                    [&goTo]() -> std::optional<std::vector<Anomaly>> {
                      if (goTo.Surveying()) return std::nullopt;
                      if (const BackgroundIndex::Survey* survey = goTo.Survey()) return survey->survey.anomalies;
                      return std::vector<Anomaly>{};  // a block-stream file: none looked for
                    });
  // Always: the timer's last look, after the run has ended, shows its end.
  SetTimer(panel_.Window(), kInformationTimerId, kInformationRefreshMs, nullptr);
}

void ExaminerTools::OnInformationTimer() {
  // Asked before the refresh, so that the last refresh shows the run's end.
  const bool waiting = information_.Waiting();
  information_.Refresh();
  // The timer goes on while the window is shown and was waiting before this refresh, which gives
  // one more refresh after the wait ends.
  if (!information_.IsShown() || !waiting) KillTimer(panel_.Window(), kInformationTimerId);
}

void ExaminerTools::OpeningFinished() {
  // A failed opening changes nothing here: openPath_ and the sources handed over earlier stay as
  // they were.
  if (!opener_.Succeeded()) return;
  std::vector<SourceFile> files;
  const BackupSet& set = engine_.State().set;
  const std::string& path = opener_.Path();
  // A backup's set begins with the file chosen; a block-stream opening leaves
  // the set of the recording before, and is one file of its own.
  if (set.fileCount > 0 && set.files[0].path == path)
    for (int i = 0; i < set.fileCount && i < kMaxSetFiles; ++i)
      files.push_back({set.files[i].path, 0, set.files[i].startTime, set.files[i].endTime});
  else files.push_back({path, 0, panel_.RecordingStart(), panel_.RecordingEnd()});
  for (SourceFile& f : files) {
    std::error_code error;
    const auto size = std::filesystem::file_size(f.path, error);
    // A file whose size cannot be read stays in the list with size 0; the error code form of
    // file_size keeps it from throwing.
    f.size = error ? 0 : size;
  }
  exportTools_.RecordingOpened(std::move(files));
  openPath_ = path;
  // Comes after RecordingOpened, so a window already on the screen is filled again from the new
  // sources, and its timer is started again.
  if (information_.IsShown()) ShowRecordingInformation();
}

void ExaminerTools::WriteCaseReport() {
  if (openPath_.empty()) return note_(u"No case report: no recording is open");
  const std::string folder = ExportFolder();
  if (folder.empty()) return note_(u"No case report: no export folder (HOME is not set)");
  CreateExportFolder(folder);
  const std::filesystem::path recording(openPath_);
  // The recording comes first, then the options with their values. A recording night.dat gives
  // night_report.pdf in the export folder, which is also passed for the records.
  std::vector<std::string> arguments{
      openPath_, "--out", (std::filesystem::path(folder) / (recording.stem().string() + "_report.pdf")).string(),
      "--records", folder};
  // The contact sheet shows the cameras at the picture on the display.
  const RecTime shown = FrameTimeOf(engine_.State().frame);
  // A year of 0 means there is no time to give, so the report is started without --at.
  if (shown.year > 0) arguments.insert(arguments.end(), {"--at", FormatRecTime(shown)});
  const std::u16string problem = report_.Start(arguments);
  note_(problem.empty() ? u"Writing the case report of " + ToUtf16(recording.filename().string()) + u" ..." : problem);
}

bool ExaminerTools::InInformationPanel(int32_t x, int32_t y) {
  // Relies on the skin ids of the cells being consecutive from kStartTimeLabel to kEndTime. The
  // right and bottom edges are outside: a cell from 10 to 20 takes x = 19 but not 20.
  for (SkinResourceId id = skinid::kStartTimeLabel; id <= skinid::kEndTime; ++id) {
    const RECT r = SkinRectOf(id);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

void ExaminerTools::Teardown() {
  report_.Stop();
  KillTimer(panel_.Window(), kInformationTimerId);
  information_.Window().Hide();
}

}  // namespace varnel
