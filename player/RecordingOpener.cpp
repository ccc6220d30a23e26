#include "player/RecordingOpener.h"

#include <filesystem>
#include <utility>

#include "backup/BackupClassifier.h"
#include "backup/RecordingProbe.h"
#include "platform/TextUnits.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "player/OpeningProblem.h"
#include "player/PlayerMessages.h"
#include "player/RecordingFileFilter.h"

namespace varnel {
namespace {

// The system's file dialog with the panel's filter, in the folder given.
std::optional<std::string> SystemFileDialog(HWND owner, const std::string& folder) {
  // Linux paths outgrow the 259 units the dialog was first given.
  std::u16string file(4096, u'\0');
  std::u16string title(260, u'\0');
  const std::u16string initial = ToUtf16(folder);
  OPENFILENAMEW dialog;
  dialog.hwndOwner = owner;
  dialog.hInstance = kModuleInstance;
  dialog.lpstrFilter = kRecordingFileFilter;
  dialog.nFilterIndex = 0;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<uint32_t>(file.size());
  dialog.lpstrFileTitle = title.data();
  dialog.nMaxFileTitle = static_cast<uint32_t>(title.size());
  dialog.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
  dialog.Flags = OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return ToUtf8(std::u16string_view(file.c_str()));
}

}  // namespace

std::optional<std::string> RecordingOpener::Choose(HWND owner) {
  // The dialog must not change where the program is.
  std::error_code error;
  const std::filesystem::path saved = std::filesystem::current_path(error);
  const std::string folder = choice_.loadLastFolder ? choice_.loadLastFolder() : std::string();
  std::optional<std::string> chosen =
      choice_.chooseFile ? choice_.chooseFile(owner, folder) : SystemFileDialog(owner, folder);
  if (!saved.empty()) std::filesystem::current_path(saved, error);
  if (!chosen || chosen->empty()) return std::nullopt;
  if (choice_.saveLastFolder) choice_.saveLastFolder(std::filesystem::path(*chosen).parent_path().string());
  return chosen;
}

void RecordingOpener::Start(HWND window, const std::string& path) {
  opening_.store(true);
  path_ = path;
  stop_.store(false);
  // What the opening asks of the panel is handed to the user-interface
  // thread in the order asked (EngineRequests).
  thread_.Start("Open", [this, window]() -> uint32_t {
    const Result<int> probe = ProbeRecording(path_);
    Error failure;  // no text: the index was built
    const StopFlag stop(&stop_, watchStop_);
    bool opened = false;
    if (probe) {
      // The sound outputs close once the engine has accepted the new recording.
      if (*probe == kBlockStreamFile) {
        opened = engine_.OpenBlockStreamRecording(path_, 2, stop, &failure);
      } else {
        opened = engine_.OpenRecorderBackup(path_, PlayMode::FirstPosition, stop, &failure);
      }
    }
    if (!opened) problem_ = OpeningFailureText(path_, probe, failure);
    succeeded_.store(opened);
    PostMessage(window, kOpeningDoneMessage, 0, 0);
    return 0;
  });
}

bool RecordingOpener::Finish() {
  if (!opening_.load()) return false;
  thread_.Join();
  opening_.store(false);
  if (succeeded_.load()) openName_ = std::filesystem::path(path_).filename().string();
  return true;
}

void RecordingOpener::Stop() {
  stop_.store(true);
  Wait();
}

void RecordingOpener::Wait() {
  if (!thread_.Started()) return;
  // The thread may be waiting on this thread for a panel request.
  while (!thread_.HasEnded()) SleepHandlingSentMessages(5);
  thread_.Join();
  opening_.store(false);
}

bool RecordingOpener::TakePlayRequest() { return std::exchange(playWhenOpened_, false); }

}  // namespace varnel
