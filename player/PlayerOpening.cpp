// Opening a recording, and the engine's requests to the panel.
#include <filesystem>
#include <unistd.h>

#include "backup/BackupClassifier.h"
#include "backup/RecordingProbe.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "player/InformationPanel.h"
#include "player/OpeningProblem.h"
#include "player/PlayerMessages.h"
#include "player/PlayerScreenView.h"
#include "player/RecordingFileFilter.h"
#include "player/SliderGeometry.h"
#include "platform/TextUnits.h"
#include "player/SkinRects.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

// One bit for each kind of request, so that several can wait together in pendingSync_: a file-open
// request and a thumb request give 2 | 8 = 10.
enum SyncRequest : uint32_t {
  kSyncIndicators = 1,
  kSyncFileOpen = 2,
  kSyncAudioControls = 4,
  kSyncThumb = 8,
};

// Indexed by the play mode's number, so the order must follow PlayMode's values; modes 0 and 1
// both light the pause icon.
constexpr uint32_t kIndicatorOfMode[8] = {button::kIconPause,       button::kIconPause,   button::kIconPlay,
                                          button::kIconReversePlay, button::kIconFastForward, button::kIconRewind,
                                          button::kIconFirstPosition, button::kIconLastPosition};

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

// Asks for a file, through the owner's chooser if one is set and the system's dialog if not, and
// hands the choice to OpenFile. A cancelled or empty choice changes nothing.
void PlayerScreenView::OpenRecording() {
  // The dialog must not change where the program is.
  std::error_code error;
  const std::filesystem::path saved = std::filesystem::current_path(error);
  const std::string folder = options_.loadLastFolder ? options_.loadLastFolder() : std::string();
  const std::optional<std::string> chosen =
      options_.chooseFile ? options_.chooseFile(hwnd_, folder) : SystemFileDialog(hwnd_, folder);
  // If the current folder could not be read, saved is empty and there is nothing to go back to.
  // The error_code forms keep a vanished folder from throwing.
  if (!saved.empty()) std::filesystem::current_path(saved, error);
  if (!chosen || chosen->empty()) return;
  // Stored before the file is opened, so the folder is remembered even when the opening is refused
  // or fails.
  if (options_.saveLastFolder) options_.saveLastFolder(std::filesystem::path(*chosen).parent_path().string());
  OpenFile(*chosen);
}

bool PlayerScreenView::OpenFile(const std::string& path) {
  if (opening_.load() || !hwnd_ || !ButtonTakesInput(button::kFileOpen)) return false;
  // The survey stays until another recording is accepted; only a move under way ends.
  goTo_.OpeningBegins();
  opening_.store(true);
  // A seek still settling would reach the engine while the worker owns it.
  KillTimer(hwnd_, kSeekTimerId);
  seekPending_ = false;
  openingPath_ = path;
  openingStop_.store(false);
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ShowBusyText(u"Opening " + ToUtf16(std::filesystem::path(path).filename().string()) + u" ...");
  // The index of a slow disc or a long empty tail takes seconds: it is built
  // on a worker while the window goes on, and what the opening asks of the
  // panel is handed to this thread in the order asked.
  const HWND window = hwnd_;
  openingThread_.Start("Open", [this, window]() -> uint32_t {
    const Result<int> probe = ProbeRecording(openingPath_);
    Error failure;  // no text: the index was built
    bool opened = false;
    if (probe) {
      // The sound outputs close once the engine has accepted the new recording.
      if (*probe == kBlockStreamFile) {
        opened = engine_.OpenBlockStreamRecording(openingPath_, 2, &openingStop_, &failure);
      } else {
        opened = engine_.OpenRecorderBackup(openingPath_, PlayMode::FirstPosition, &openingStop_, &failure);
      }
    }
    if (!opened) openingProblem_ = OpeningFailureText(openingPath_, probe, failure);
    openingSucceeded_.store(opened);
    PostMessage(window, kOpeningDoneMessage, 0, 0);
    return 0;
  });
  return true;
}

void PlayerScreenView::OnOpeningDone() {
  if (!opening_.load()) return;
  openingThread_.Join();
  opening_.store(false);
  ShowBusyText(u"");
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (!openingSucceeded_.load()) {
    goTo_.OpeningFailed();
    PlayIfAsked(false);
    if (!openingStop_.load()) Tell(openingProblem_);
    return;
  }
  openName_ = std::filesystem::path(openingPath_).filename().string();
  // The set's files are the opening's and stay as they are while it is open.
  if (engine_.State().recorderKind.load() != kBlockStreamKind)
    goTo_.RecordingOpened(engine_.State().set, engine_.State().cameraCount);
  else
    goTo_.BlockStreamOpened(openingPath_, engine_.State().currentFirst, engine_.State().currentLast,
                            engine_.State().currentLength);
  if (options_.onOpened) options_.onOpened(openingPath_);
  PlayIfAsked(true);
}

// Blocks until the worker has ended, but keeps answering sent messages: a plain Join would
// deadlock with a worker whose RunOnUi call is waiting for this thread.
void PlayerScreenView::WaitForOpening() {
  if (!openingThread_.Started()) return;
  // The worker may be waiting on this thread for a panel request.
  while (!openingThread_.HasEnded()) SleepHandlingSentMessages(5);
  openingThread_.Join();
  opening_.store(false);
}

// Runs the call on the window's thread and returns when it is done. SendMessage blocks the caller,
// so passing the function's address is enough, and lambdas may capture the caller's locals by
// reference.
void PlayerScreenView::RunOnUi(const std::function<void()>& call) {
  if (IsUiThread() || !hwnd_) {
    call();
    return;
  }
  SendMessage(hwnd_, kViewCallMessage, reinterpret_cast<WPARAM>(&call), 0);
}

void PlayerScreenView::RequestSync(uint32_t what) {
  if (IsUiThread()) {
    pendingSync_.fetch_or(what);
    ApplySync();
    return;
  }
  // fetch_or returns the bits from before, so a message is posted just for the first waiting
  // request. If thumb (8) is pending and indicators (1) arrive, the old value 8 stops a second
  // post and one ApplySync serves both, as 9.
  if (pendingSync_.fetch_or(what) == 0 && hwnd_) PostMessage(hwnd_, kViewSyncMessage, 0, 0);
}

void PlayerScreenView::ApplySync() {
  const uint32_t what = pendingSync_.exchange(0);
  if (!hwnd_ || !panelBackBuffer_) return;
  if (what & kSyncIndicators) SyncIndicators();
  if (what & kSyncFileOpen) {
    // A dialog shown keeps it disabled; the engine's wish comes into force when it closes.
    const bool enabled = lock_.Wants(button::kFileOpen, fileOpenRequested_.load());
    if (ItemEnabled(button::kFileOpen) != enabled) ApplyEnabled(button::kFileOpen, enabled);
  }
  if (what & kSyncAudioControls) EnableAudioControlsNow(audioControlsRequested_.load());
  if ((what & kSyncThumb) && view_.thumbDragging == 0 && !seekPending_) {
    const RECT track = SkinRectOf(skinid::kSliderTrack);
    const int32_t x = SliderX(track, thumbPosition_.load(), thumbTotal_.load());
    {
      MemoryDc dc;
      SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
      PlaceThumb(dc, x);
    }
    CopyToWindow(SkinRectOf(skinid::kSliderBackground));
  }
}

void PlayerScreenView::SyncIndicators() {
  const auto mode = static_cast<int>(engine_.GetPlayMode());
  // A mode outside 0 to 7 must not index the table.
  const uint32_t lit = mode >= 0 && mode < 8 ? kIndicatorOfMode[mode] : 0;
  for (uint32_t id = button::kIconFirstPosition; id <= button::kIconLastPosition; ++id) {
    ImageButton* b = buttons_.Button(id);
    if (b && (b->checked != 0) != (id == lit)) b->SetChecked(id == lit);
  }
}

// Ignores its arguments: SyncIndicators reads the engine's mode when it runs, so quick changes in
// a row end with the latest one shown.
void PlayerScreenView::ShowModeIndicator(PlayMode, bool) { RequestSync(kSyncIndicators); }

void PlayerScreenView::SetFileOpenEnabled(bool enabled) {
  // The value goes in before its bit is set, so whoever takes the bit finds this value or a newer
  // one; EnableAudioControls and PlaceThumb keep the same order.
  fileOpenRequested_.store(enabled);
  RequestSync(kSyncFileOpen);
}

void PlayerScreenView::EnableAudioControls(bool enabled) {
  audioControlsRequested_.store(enabled);
  RequestSync(kSyncAudioControls);
}

void PlayerScreenView::PlaceThumb(uint64_t position, uint64_t total) {
  thumbPosition_.store(position);
  thumbTotal_.store(total);
  RequestSync(kSyncThumb);
}

void PlayerScreenView::ClearPictures() { display_.ClearPictures(1); }

void PlayerScreenView::ShowRecordingTimes(const RecTime& start, const RecTime& end) {
  // Waits for the window's thread, which keeps start and end valid inside the lambda and leaves
  // the changes to view_ to that thread. The times are kept even without a back buffer, when there
  // is nothing to draw on.
  RunOnUi([&] {
    view_.audioOn = 0;
    view_.audioChannel = 0;
    view_.startTime = start;
    view_.endTime = end;
    if (!panelBackBuffer_) return;
    {
      MemoryDc dc;
      SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
      DrawTimePanel(dc, start, end);
    }
    CopyToWindow(SkinRectOf(skinid::kInfoArea));
  });
}

void PlayerScreenView::EnablePlayerControls() {
  RunOnUi([this] {
    if (!panelBackBuffer_) return;
    EnablePlayerControlsNow();
    if (engine_.State().recorderKind.load() != kBlockStreamKind) CheckFileAudio();
    else ShowSoundless();
  });
}

}  // namespace varnel
