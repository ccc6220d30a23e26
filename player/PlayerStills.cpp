// The examiner's keys: lossless stills of the display and of each shown
// camera, the recording information, and the source hashes begun at each
// opening for every export's record.
#include <filesystem>

#include "export/ExportFolder.h"
#include "platform/TextUnits.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "player/PlayerMessages.h"
#include "player/PlayerScreenView.h"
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
  std::copy(name.begin(), name.end(), file.begin());
  const std::u16string folder = ToUtf16(std::filesystem::path(suggested).parent_path().string());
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
  return ToUtf8(std::u16string_view(file.c_str()));
}

std::string TimeName(const RecTime& t) {
  std::string text = FormatRecTime(t);
  for (char& c : text)
    if (c == ' ' || c == ':') c = c == ' ' ? '_' : '-';
  return text;
}

}  // namespace

bool PlayerScreenView::OnExaminerKey(WPARAM key) {
  const bool shift = GetKeyState(static_cast<int>(VK_SHIFT)) < 0;
  if (key == 'S') {
    SaveStills(shift);
    return true;
  }
  if (key == 'I' && !shift) {
    ShowRecordingInformation();
    return true;
  }
  return false;
}

std::optional<std::string> PlayerScreenView::ChooseStillPath(const std::string& suggestedName) {
  const std::string suggested = (std::filesystem::path(ExportFolder()) / suggestedName).string();
  CreateExportFolder(ExportFolder());
  return options_.chooseSaveFile ? options_.chooseSaveFile(hwnd_, suggested) : SystemSaveDialog(hwnd_, suggested);
}

std::vector<std::string> PlayerScreenView::SaveStills(bool eachCamera) {
  const RecTime time = CurrentFrameTime();
  const std::string name = (eachCamera ? "CAMERAS_" : "DISPLAY_") + TimeName(time) + ".png";
  const std::optional<std::string> chosen = ChooseStillPath(name);
  if (!chosen || chosen->empty()) return {};
  if (!eachCamera) return exportTools_.SaveDisplayStill(*chosen, view_.shownCameras, time);
  // The chosen name is the base of each camera's file.
  std::filesystem::path base(*chosen);
  if (base.extension() == ".png") base.replace_extension();
  return exportTools_.SaveCameraStills(base.string(), view_.shownCameras, time);
}

void PlayerScreenView::ShowRecordingInformation() {
  information_.Show(hwnd_, exportTools_.Sources(), openName_, [this]() -> std::optional<std::vector<Anomaly>> {
    if (goTo_.Surveying()) return std::nullopt;
    if (const BackgroundIndex::Survey* survey = goTo_.Survey()) return survey->survey.anomalies;
    return std::vector<Anomaly>{};  // a block-stream file: none looked for
  });
  // Always: the timer's last look, after the run has ended, shows its end.
  SetTimer(hwnd_, kInformationTimerId, kInformationRefreshMs, nullptr);
}

void PlayerScreenView::OnInformationTimer() {
  // Asked before the refresh, so that the last refresh shows the run's end.
  const bool waiting = information_.Waiting();
  information_.Refresh();
  if (!information_.IsShown() || !waiting) KillTimer(hwnd_, kInformationTimerId);
}

void PlayerScreenView::OnOpeningFinished() {
  if (!openingSucceeded_.load()) return;
  std::vector<SourceFile> files;
  const BackupSet& set = engine_.State().set;
  // A backup's set begins with the file chosen; a block-stream opening leaves
  // the set of the recording before, and is one file of its own.
  if (set.fileCount > 0 && set.files[0].path == openingPath_)
    for (int i = 0; i < set.fileCount && i < kMaxSetFiles; ++i)
      files.push_back({set.files[i].path, 0, set.files[i].startTime, set.files[i].endTime});
  else
    files.push_back({openingPath_, 0, view_.startTime, view_.endTime});
  for (SourceFile& f : files) {
    std::error_code error;
    const auto size = std::filesystem::file_size(f.path, error);
    f.size = error ? 0 : size;
  }
  exportTools_.RecordingOpened(std::move(files));
  if (information_.IsShown()) ShowRecordingInformation();
}

bool PlayerScreenView::InInformationPanel(int32_t x, int32_t y) const {
  // The six cells of the recording's start and end.
  for (SkinResourceId id = skinid::kStartTimeLabel; id <= skinid::kEndTime; ++id) {
    const RECT r = SkinRectOf(id);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

}  // namespace varnel
