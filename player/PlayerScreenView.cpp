/*
 * Runs the player's dialog window and joins the panel, panes, slider, sound, exports and time
 * search to the playback engine. Create passes the view to DialogProcedure, which stores it with
 * the window and hands later messages to Handle; from there clicks, keys, timers and the engine's
 * requests go to the part concerned. OpenFile starts an opening and OnOpeningDone ends it when its
 * message arrives; in between, most input that would reach the engine is dropped. WM_DESTROY leads
 * to Teardown, which stops the opening, the exports and the engine's threads before the panel's
 * resources go.
 */
#include "player/PlayerScreenView.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "backup/BackupDiscovery.h"
#include "export/CapturingFrameRenderer.h"
#include "export/ExportFolder.h"
#include "platform/TextUnits.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "player/PanelKeys.h"
#include "player/PlayerForm.h"
#include "player/PlayerMessages.h"
#include "player/SkinRects.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

// Collects what the core needs from the view. The struct holds bare pointers to panel and hooks,
// so both must outlive the core's use of them. The constructor passes requests_ for both.
PlayerCoreSeams ViewSeams(EnginePanel& panel, IndexHooks& hooks, int decodeWorkers) {
  PlayerCoreSeams seams;
  seams.panel = &panel;
  seams.hooks = &hooks;
  seams.renderer = [](DisplayFrameRenderer& display) { return std::make_unique<CapturingFrameRenderer>(display); };
  seams.decodeWorkers = decodeWorkers;
  return seams;
}

}  // namespace

PlayerScreenView::PlayerScreenView() : PlayerScreenView(Options{}) {}

// Members are built in the order of their declaration. Those that read options_, core_, display_
// or engine_ here, such as opener_ and exportTools_, therefore have to be declared after them.
PlayerScreenView::PlayerScreenView(Options options)
    : options_(std::move(options)),
      requests_(panel_, slider_, sound_, audio_, exportTools_, core_, [this] { ArmForRecording(); }),
      core_(ViewSeams(requests_, requests_, options_.decodeThreads)),
      display_(core_.Display()),
      engine_(core_.Engine()),
      exportTools_(display_, *this, ExportFolder()),
      steps_(engine_.Settings()),
      // AVI SAVE and IMAGE EDIT over one camera: not while the other's dialog is shown, nor with sound.
      panes_(display_, engine_, panel_,
             [this](bool aviToggle) { return !sound_.On() && !panel_.DialogShown(!aviToggle); }),
      slider_(panel_, engine_, display_),
      sound_(panel_, engine_, steps_, [this] { panes_.ShowCurrentCameraAlone(); }),
      opener_(engine_, {options_.chooseFile, options_.loadLastFolder, options_.saveLastFolder},
              options_.watchOpeningStop),
      pointer_(panel_, slider_, opener_),
      examiner_(panel_, panes_, opener_, exportTools_, goTo_, engine_, options_.chooseSaveFile, options_.reportTool,
                [this](std::u16string note) { ShowExportNote(note); }) {
  // The cast holds because the factory in ViewSeams makes a CapturingFrameRenderer. From here on
  // the renderer knows the recording object of the export tools.
  core_.RendererAs<CapturingFrameRenderer>().SetRecording(&exportTools_.Recording());
  engine_.SetAudioOutput(&audio_.First());
  // Every pane shows its camera from the first screen on, not once the walk comes by it.
  engine_.Settings().fillPanes.store(1);
}

PlayerScreenView::~PlayerScreenView() {
  // DestroyWindow sends WM_DESTROY before it returns, so Teardown runs while the members it uses
  // are still alive.
  if (Window()) DestroyWindow(Window());
  opener_.Wait();
  engine_.StopThreads();
}

// Makes and shows the window only; its buttons, pictures and dialogs come from OnInitialUpdate.
// Returns null when the dialog cannot be created.
HWND PlayerScreenView::Create(HWND parent, int32_t x, int32_t y) {
  const SIZE size = PanelSize();
  const DialogTemplate form = PlayerFormTemplate(size.cx, size.cy);
  // The last argument comes back as lParam of WM_INITDIALOG, which is how the static procedure
  // finds this object.
  const HWND window = CreateDialogIndirectParam(kModuleInstance, form, parent, &PlayerScreenView::DialogProcedure,
                                                reinterpret_cast<LPARAM>(this));
  if (!window) return nullptr;
  MoveWindow(window, x, y, size.cx, size.cy, false);
  ShowWindow(window, SW_SHOW);
  return window;
}

// The order matters: Layout makes the buttons that FirstPaint draws, and the step controls and the
// sound are set up before that first picture.
void PlayerScreenView::OnInitialUpdate() {
  const HWND window = Window();
  panel_.Layout();
  steps_.Create(window);
  HWND clockControl = GetDlgItem(window, control::kClock);
  clock_.SubclassWindow(clockControl);
  MoveToSkin(clockControl, skinid::kClockWindow);
  SetWindowText(clockControl, u"");
  clock_.Start();
  sound_.Create();
  panel_.FirstPaint();
  panes_.ShowAllCameras();
  panes_.CreateDisplay(window);
  exportTools_.CreateDialogs(window);
  DragAcceptFiles(window, true);
  // Gives the keyboard to the panel itself, so that its keys arrive as WM_KEYDOWN here and not at
  // a form control.
  SetFocus(window);
}

intptr_t PlayerScreenView::DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* view = reinterpret_cast<PlayerScreenView*>(lParam);
    view->panel_.Attach(hwnd);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, lParam);
    return 1;
  }
  // Null for messages that come before WM_INITDIALOG or after WM_NCDESTROY; answering 0 leaves
  // those to the default handling.
  auto* view = reinterpret_cast<PlayerScreenView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  return view ? view->Handle(message, wParam, lParam) : 0;
}

// A result other than 0 tells the dialog manager that the message was handled. WM_CTLCOLORSTATIC
// is the exception: its result is the brush itself.
intptr_t PlayerScreenView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = Window();
  // Read once for this message; the cases below use it to drop input while a recording is being
  // opened.
  const bool opening = opener_.Opening();
  switch (message) {
    case WM_DESTROY:
      // The display goes and the clock stops first, while the panel and the engine they work with
      // are still up.
      display_.DestroyDisplay();
      clock_.Stop();
      Teardown();
      return 0;
    // The last message a window gets. Clearing the stored pointer and the panel's window keeps
    // later calls from using a dead handle.
    case WM_NCDESTROY:
      SetWindowLongPtr(window, GWLP_USERDATA, 0);
      panel_.Attach(nullptr);
      return 0;
    case WM_MOVE:
    case WM_MOVING: panes_.UpdateScreenOrigin(window); return message == WM_MOVING ? 1 : 0;
    case WM_PAINT: {
      PaintScope paint(window);
      panel_.Paint(paint.Dc());
      return 1;
    }
    // Answering 1 says the background is done, so Windows does not fill over the panel.
    case WM_ERASEBKGND: panel_.Paint(HDC::FromRaw(wParam)); return 1;
    case WM_COMMAND:
      if (!opening) sound_.OnCommand(LoWord(wParam), HiWord(wParam));
      // A form control clicked keeps the keyboard (space would toggle the
      // check box, the arrows move among the channels): the panel's keys come back.
      if (LoWord(wParam) >= control::kAudioOn && LoWord(wParam) <= control::kSkipList) SetFocus(window);
      return 1;  // every command counts as handled, the dialog keys included
    case WM_CTLCOLORSTATIC: {
      const HWND control = HWND::FromRaw(static_cast<uintptr_t>(lParam));
      return panel_.LabelColours(HDC::FromRaw(wParam), control, steps_.IsLabel(control));
    }
    case WM_MOUSEMOVE:
      pointer_.Move(wParam, GetXLParam(lParam), GetYLParam(lParam));
      panes_.UpdateScreenOrigin(window);
      return 1;
    case WM_LBUTTONDOWN: {
      const int32_t x = GetXLParam(lParam), y = GetYLParam(lParam);
      // Three takers in turn: the information panel, the free area's line, then the buttons and
      // slider. OnStatusClick learns whether the left half of the line was hit; when it declines,
      // the click goes on to pointer_.
      if (!opening && ExaminerTools::InInformationPanel(x, y)) examiner_.ShowRecordingInformation();
      else if (!PtInRect(kFreeAreaLine, POINT{x, y}) ||
               !goTo_.OnStatusClick(x < (kFreeAreaLine.left + kFreeAreaLine.right) / 2))
        pointer_.Down(x, y);
      return 1;
    }
    case WM_LBUTTONUP: pointer_.Up(GetXLParam(lParam), GetYLParam(lParam)); return 1;
    case WM_MOUSELEAVE: panel_.PointerLeft(); return 1;
    case WM_CAPTURECHANGED: panel_.CaptureChanged(); return 1;
    case WM_KEYDOWN: return OnKey(wParam) ? 1 : 0;
    case WM_DROPFILES: {
      const HDROP drop = HDROP::FromRaw(wParam);
      // The first call returns the length without the final null, hence the 1 added in the second:
      // a path of 8 characters needs room for 9. Only the first of several dropped files is
      // opened.
      std::u16string path(DragQueryFileW(drop, 0, nullptr, 0), u'\0');
      if (!path.empty()) DragQueryFileW(drop, 0, path.data(), static_cast<uint32_t>(path.size() + 1));
      DragFinish(drop);
      if (!path.empty()) OpenFile(ToUtf8(path));
      return 1;
    }
    case WM_TIMER:
      // The timers with fixed ids are tested first. The buttons then say whether the id is theirs,
      // and what is left goes to goTo_.
      if (wParam == kSeekTimerId) slider_.FinishSeek();
      else if (wParam == kInformationTimerId) examiner_.OnInformationTimer();
      else if (panel_.Buttons().OnTimer(wParam)) {
      }  // a held auto-repeat button
      else
        goTo_.OnTimer(wParam);
      return 1;
    case PlayerGoTo::kIndexMessage: goTo_.OnIndexMessage(); return 1;
    case WM_BUTTON_CLICK:
      // EXIT still works while a recording is being opened; other clicks are dropped. The high
      // word carries the toggle's new state, as ClickFromKeyboard packs it.
      if (!opening || wParam == button::kExit) OnButtonClick(static_cast<uint32_t>(wParam), HiWord(lParam) != 0);
      return 0;
    case WM_BUTTON_REPEAT_END:
      if (!opening) steps_.Step(static_cast<uint32_t>(wParam));
      return 0;
    case WM_BUTTON_DRAWN:
      // lParam is the address of the sender's rectangle, which has to exist until this has run.
      if (lParam) panel_.CopyToWindow(*reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_BUTTON_REDRAW: panel_.RedrawButton(reinterpret_cast<ImageButton*>(wParam)); return 0;
    case WM_BUTTON_PRESS:
      if (wParam == button::kSlideThumb) pointer_.ThumbPressed();
      return 1;
    case WM_CONTAINER_MOVED: {
      POINT origin;
      ClientToScreen(window, &origin);
      panes_.SetScreenOrigin(origin);
      exportTools_.PlaceDialogs();
      return 1;
    }
    case WM_AVI_SAVE_REQUEST: exportTools_.AviSaveRequest(wParam, lParam); return 1;
    case WM_IMAGE_EDIT_REQUEST: exportTools_.ImageEditRequest(wParam, lParam); return 1;
    // Runs a caller's function on the window's thread. wParam points to the function, which must
    // stay alive until the call returns.
    case kViewCallMessage: (*reinterpret_cast<const std::function<void()>*>(wParam))(); return 1;
    case kViewSyncMessage: requests_.ApplyPending(); return 1;
    case kPanelNoteMessage: {
      // Taken even during an opening, when the panel does not show it, so that the note does not
      // wait for the next message.
      const std::u16string note = panelNote_.Take();
      if (!opening && panel_.Drawn()) panel_.ShowFreeAreaText(note);
      // The free area is under the AVI dialog while that is shown.
      exportTools_.ShowNote(note);
      return 1;
    }
    case kOpeningDoneMessage: OnOpeningDone(); return 1;
    default: return 0;
  }
}

// Acts on a click reported by the mouse or by ClickFromKeyboard. Only the two export toggles use
// checked.
void PlayerScreenView::OnButtonClick(uint32_t id, bool checked) {
  switch (id) {
    case button::kAviSave: AviToggle(checked); break;
    case button::kImageEdit: ImageEditToggle(checked); break;
    case button::kFileOpen:
      if (const std::optional<std::string> chosen = opener_.Choose(Window())) OpenFile(*chosen);
      break;
    case button::kExit: PostMessage(controlWindow_, WM_PLAYER_EXIT, 0, 0); break;
    case button::kFirstPosition: PauseThen(PlayMode::FirstPosition); break;
    case button::kRewind: engine_.SetPlayMode(PlayMode::Rewind); break;
    case button::kReversePlay: engine_.SetPlayMode(PlayMode::ReversePlay); break;
    case button::kPause: engine_.SetPlayMode(PlayMode::Pause); break;
    case button::kPlay: engine_.SetPlayMode(PlayMode::Play); break;
    case button::kFastForward: engine_.SetPlayMode(PlayMode::FastForward); break;
    case button::kLastPosition: PauseThen(PlayMode::LastPosition); break;
    case button::kDivision01:
    case button::kDivision04:
    case button::kDivision09:
    // The divisions are numbered from 0, kDivision01 being 0; the cameras below are counted the
    // same way.
    case button::kDivision16: panes_.DivisionButton(static_cast<int>(id - button::kDivision01)); break;
    default:
      if (id >= button::kCamera01 && id <= button::kCamera16)
        panes_.CameraButton(static_cast<int>(id - button::kCamera01));
      else steps_.Step(id);  // the step buttons act on each repetition too
      break;
  }
}

// Halts playback and waits before asking for the jump, so that the engine is not sent there
// straight from a running mode. The second wait delays the return, and with it the next click,
// until the jump has had time to begin.
void PlayerScreenView::PauseThen(PlayMode mode) {
  engine_.SetPlayMode(PlayMode::Pause);
  SleepHandlingSentMessages(100);
  engine_.SetPlayMode(mode);
  SleepHandlingSentMessages(100);
}

// Pauses on closing as well as on opening, unlike ImageEditToggle, which pauses only on opening.
// Also called by DialogCloseRequested, so it must not count on a real click.
void PlayerScreenView::AviToggle(bool checked) {
  // The dialog is not to be shown under the display.
  if (checked) panes_.SetFullScreen(false);
  engine_.SetPlayMode(PlayMode::Pause);
  panel_.HoldForDialog(true, checked);
  exportTools_.AviToggle(checked);
}

void PlayerScreenView::ImageEditToggle(bool checked) {
  if (checked) panes_.SetFullScreen(false);
  if (checked) engine_.SetPlayMode(PlayMode::Pause);
  // Keeps the camera's picture on checking and puts it back on unchecking.
  exportTools_.ImageEditToggle(checked);
  panel_.HoldForDialog(false, checked);
}

// Returns true when the key was used. The order gives precedence: panes, then nothing more during
// an opening, then the Ctrl keys of examiner_, then the panel's keys, whose meaning depends on the
// play mode.
bool PlayerScreenView::OnKey(WPARAM key) {
  // The way back from a closer look works whatever else goes on.
  if (panes_.OnKey(key)) return true;
  if (opener_.Opening()) return false;
  // GetKeyState sets the top bit of its short result while the key is down, which makes the value
  // negative.
  const bool control = GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
  if (control && examiner_.OnKey(key)) return true;
  const PlayMode mode = engine_.GetPlayMode();
  const PanelKey what = PanelKeyOf(key, control, mode);
  switch (what.action) {
    case PanelKey::Action::None: return false;
    // A key for a disabled or hidden button does nothing, yet counts as used.
    case PanelKey::Action::Click: panel_.ClickFromKeyboard(what.button); break;
    case PanelKey::Action::AskForTime: goTo_.AskForTime(); break;
    case PanelKey::Action::ToggleTimeline: goTo_.ToggleTimeline(); break;
    case PanelKey::Action::Step:
      // A single step, only where the panel would let the transport move.
      if (IsIdleMode(mode) && panel_.TakesInput(button::kPlay)) engine_.SetPlayMode(what.step);
      break;
  }
  return true;
}

// Enables what a recording needs. The requests pass through the panel's lock, so items held by a
// dialog that is shown stay as they are.
void PlayerScreenView::ArmForRecording() {
  panel_.SetEnabled({button::kAviSave, button::kImageEdit, button::kFirstPosition, button::kRewind,
                     button::kReversePlay, button::kPause, button::kPlay, button::kFastForward, button::kLastPosition,
                     button::kDelayUp, button::kDelayDown, button::kSpeedUp, button::kSpeedDown, button::kSlideThumb},
                    true);
  // Exports take one camera: a recording that opens in several panes offers none.
  if (panes_.ShowRecording()) panel_.SetEnabled({button::kAviSave, button::kImageEdit}, false);
  if (engine_.State().recorderKind.load() != kBlockStreamKind) sound_.CheckFileAudio();
  else sound_.ShowSoundless();
}

// ---- Opening -------------------------------------------------------------

bool PlayerScreenView::OpenFile(const std::string& path) {
  // The button's state is checked for every way in, dropped files and AutoSearch included, so a
  // dialog that holds FILE OPEN blocks them all.
  if (opener_.Opening() || !Window() || !panel_.TakesInput(button::kFileOpen)) return false;
  // The survey stays until another recording is accepted; only a move under way ends.
  goTo_.OpeningBegins();
  // A seek still settling would reach the engine while the opening owns it.
  slider_.CancelSeek();
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Shows only the file name: for C:/rec/a.bak the line reads "Opening a.bak ...".
  panel_.ShowFreeAreaText(u"Opening " + ToUtf16(std::filesystem::path(path).filename().string()) + u" ...");
  opener_.Start(Window(), path);
  return true;
}

// True means that the opening has started, not that it succeeded; playing waits for OnOpeningDone.
bool PlayerScreenView::OpenAndPlay(const std::string& path) {
  if (!OpenFile(path)) return false;
  opener_.PlayWhenOpened();
  return true;
}

void PlayerScreenView::AutoSearch(int32_t enabled, const OpticalDrives& drives) {
  // Only the low byte decides: 0x100 returns here, 0x101 goes on. The search is given the whole
  // value.
  if ((enabled & 0xFF) == 0) return;
  std::vector<std::string> found;
  BackupDiscovery(drives, [&found](const std::string& path) { found.push_back(path); }).AutoSearch(enabled);
  // Each opening would replace the one before: the last one found is the one that stays playing.
  if (found.empty()) {
    if (!opener_.Opening() && panel_.Drawn()) panel_.ShowFreeAreaText(kNoDiscBackupText);
    return;
  }
  OpenAndPlay(found.back());
}

// Ends what OpenFile began. When Finish returns false, nothing is touched, neither the cursor nor
// the line of text.
void PlayerScreenView::OnOpeningDone() {
  if (!opener_.Finish()) return;
  // Removes the "Opening" line before goTo_ is told, so that a status it shows in the same place
  // is not wiped out.
  panel_.ShowFreeAreaText(u"");
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (!opener_.Succeeded()) {
    goTo_.OpeningFailed();
    // Uses up a pending request to play, which would otherwise start the next recording that is
    // opened.
    PlayIfAsked(false);
    // An opening that was stopped ends without a message box; only a real failure is reported.
    if (!opener_.Stopped()) Tell(opener_.Problem());
  } else {
    // The set's files are the opening's and stay as they are while it is open.
    const PlaybackState& state = engine_.State();
    if (state.recorderKind.load() != kBlockStreamKind) goTo_.RecordingOpened(state.set, state.cameraCount);
    else goTo_.BlockStreamOpened(opener_.Path(), state.currentFirst, state.currentLast, state.currentLength);
    if (options_.onOpened) options_.onOpened(opener_.Path());
    PlayIfAsked(true);
  }
  examiner_.OpeningFinished();
}

void PlayerScreenView::PlayIfAsked(bool opened) {
  // TakePlayRequest stands first so that the request is taken whether or not the opening
  // succeeded.
  if (!opener_.TakePlayRequest() || !opened) return;
  // Goes by way of the button, so nothing plays when Play is disabled or hidden.
  panel_.ClickFromKeyboard(button::kPlay);
}

// First ends whatever could still send work to the engine, then stops its threads, and only then
// releases the panel, the panes and the sound that they may be using.
void PlayerScreenView::Teardown() {
  slider_.CancelSeek();
  examiner_.Teardown();
  opener_.Stop();
  goTo_.Teardown();
  // A clip is completed before anything else can go wrong.
  exportTools_.Teardown();
  // Set before the threads are stopped, so that they are not kept busy by a running play mode.
  engine_.State().playMode.store(PlayMode::Stop);
  engine_.StopLoadThread();
  engine_.StopDisplayThread();
  // A pass that ended while the threads were being stopped may have paused.
  engine_.State().playMode.store(PlayMode::Stop);
  panel_.Teardown();
  steps_.Teardown();
  panes_.Teardown();
  slider_.Teardown();
  sound_.Teardown();
  controlWindow_ = nullptr;
  // Cleared last, when the load and display threads no longer work on the frame.
  engine_.State().frame.Clear();
}

// ---- The export side's and going to a time's questions ----------------------

void PlayerScreenView::DialogCloseRequested(bool aviDialog) {
  // As a click that unchecks the toggle.
  ImageButton* toggle = panel_.Button(aviDialog ? button::kAviSave : button::kImageEdit);
  // A toggle that is already unchecked means that the dialog is closed or closing, so a second
  // request does nothing.
  if (!toggle || !toggle->Checked()) return;
  // No click has changed the button here, so its state is set by hand before the toggle's action
  // runs.
  toggle->SetChecked(false);
  if (aviDialog) AviToggle(false);
  else ImageEditToggle(false);
}

RecTime PlayerScreenView::CurrentFrameTime() const { return FrameTimeOf(engine_.State().frame); }

// Posted, so the caller does not wait; the stop is carried out when Handle reaches the message.
void PlayerScreenView::PostAviStop() {
  PostMessage(Window(), WM_AVI_SAVE_REQUEST, static_cast<WPARAM>(AviCommand::Stop), 0);
}

// The text is left in panelNote_ and drawn only when kPanelNoteMessage is handled, so the caller
// does not touch the panel itself.
void PlayerScreenView::ShowExportNote(const std::u16string& text) {
  panelNote_.Post(Window(), kPanelNoteMessage, text);
}

// Dropped during an opening, whose own line uses the same place, and while there is no buffer to
// draw into.
void PlayerScreenView::ShowGoToStatus(std::u16string_view text) {
  if (!opener_.Opening() && panel_.Drawn()) panel_.ShowFreeAreaText(text);
}

// A tell function in the options replaces the message box, which would hold up the caller until it
// is closed.
void PlayerScreenView::Tell(const std::u16string& text) {
  if (options_.tell) options_.tell(text);
  else MessageBoxW(Window(), text, u"Varnel", MB_OK | MB_ICONINFORMATION);
}

}  // namespace varnel
