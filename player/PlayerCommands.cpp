// The panel's commands: transport, cameras and divisions, the step tables,
// the dialog toggles, EXIT, and the keys that stand for buttons.
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "player/PlayerForm.h"
#include "player/PlayerScreenView.h"
#include "player/StepTables.h"

namespace varnel {

namespace {

// The holders of the panel's lock, one per dialog.
constexpr uint32_t kAviHolder = 1;
// Holders are combined with OR in PanelLock, so each needs a bit of its own; a third dialog would
// take 4.
constexpr uint32_t kEditHolder = 2;

// Tells where an item's enabled state lives: in a child window for these ids, in an ImageButton
// for the others. It holds only while the form's control ids stay one unbroken range.
constexpr bool IsFormControl(uint32_t id) { return id >= control::kAudioOn && id <= control::kSkipList; }

// What each dialog holds while it is shown: its own toggle enabled, so that
// it can always be closed; the other dialog's toggle, FILE OPEN, EXIT, the
// transport, the divisions and the sound controls disabled, whatever the
// engine asks meanwhile (a division change would draw panes over the dialog,
// an opening would leave it on another recording). The editor also holds
// the slider and the cameras: its edits belong to the picture it was opened on.
std::vector<PanelLock::Item> DialogHolds(bool aviDialog) {
  // The two toggles come first with opposite states; the 19 ids below bring the AVI dialog to 21
  // items, and the slider and 16 cameras bring the editor to 38.
  std::vector<PanelLock::Item> items{{aviDialog ? button::kAviSave : button::kImageEdit, true},
                                     {aviDialog ? button::kImageEdit : button::kAviSave, false}};
  for (uint32_t id : {button::kFileOpen, button::kExit, button::kFirstPosition, button::kRewind, button::kReversePlay,
                      button::kPause, button::kPlay, button::kFastForward, button::kLastPosition, button::kDivision01,
                      button::kDivision04, button::kDivision09, button::kDivision16, control::kAudioOn,
                      control::kChannel1, control::kChannel1 + 1, control::kChannel1 + 2, control::kChannel4,
                      control::kSkipList})
    items.push_back({id, false});
  if (!aviDialog) {
    items.push_back({button::kSlideThumb, false});
    for (uint32_t id = button::kCamera01; id <= button::kCamera16; ++id) items.push_back({id, false});
  }
  return items;
}

}  // namespace

void PlayerScreenView::SetButtonsEnabled(std::initializer_list<uint32_t> ids, bool enabled) {
  for (uint32_t id : ids) SetItemEnabled(id, enabled);
}

// Requests to enable or disable go through the lock here. For a held item the request is only
// remembered and the held state is applied again, so callers need not know whether a dialog is
// shown.
void PlayerScreenView::SetItemEnabled(uint32_t id, bool enabled) { ApplyEnabled(id, lock_.Wants(id, enabled)); }

// Sets the state without asking the lock, so it is for answers the lock has already given; calling
// it directly for a new request would override a dialog's hold. An id without a button, or a form
// control before the window exists, is passed over.
void PlayerScreenView::ApplyEnabled(uint32_t id, bool enabled) {
  if (IsFormControl(id)) {
    if (hwnd_) EnableWindow(GetDlgItem(hwnd_, id), enabled);
  } else if (ImageButton* b = buttons_.Button(id)) {
    b->SetEnabled(enabled, enabled ? ButtonState::Normal : ButtonState::Disabled);
  }
}

// A missing window or button reads as disabled. PanelLock::Take records this answer as the state
// to return to when the dialog closes.
bool PlayerScreenView::ItemEnabled(uint32_t id) const {
  if (IsFormControl(id)) return hwnd_ && IsWindowEnabled(GetDlgItem(hwnd_, id));
  const ImageButton* b = buttons_.Button(id);
  return b && b->enabled;
}

// Showing records each item's present state and applies the held one; hiding applies what was last
// asked. If PLAY was enabled when the editor opened, it is disabled meanwhile and Release answers
// {9, true}, or {9, false} if something asked to disable it in between.
void PlayerScreenView::HoldForDialog(bool aviDialog, bool shown) {
  const uint32_t holder = aviDialog ? kAviHolder : kEditHolder;
  const PanelLock::Changes changes =
      shown ? lock_.Take(holder, DialogHolds(aviDialog), [this](uint32_t id) { return ItemEnabled(id); })
            : lock_.Release(holder);
  for (const auto& [id, enabled] : changes) ApplyEnabled(id, enabled);
}

CameraClass PlayerScreenView::RecordingClass() const { return ClassOfRecorderKind(engine_.State().recorderKind.load()); }

// The checked state matters only to the two dialog toggles; the other commands ignore it.
void PlayerScreenView::OnButtonClick(uint32_t id, bool checked) {
  switch (id) {
    case button::kAviSave: AviToggle(checked); break;
    case button::kImageEdit: ImageEditToggle(checked); break;
    case button::kFileOpen: OpenRecording(); break;
    // Posted, so the exit is handled after this click has returned.
    case button::kExit: PostMessage(view_.controlWindow, WM_PLAYER_EXIT, 0, 0); break;
    case button::kFirstPosition: PauseThen(PlayMode::FirstPosition); break;
    case button::kRewind: engine_.SetPlayMode(PlayMode::Rewind); break;
    case button::kReversePlay: engine_.SetPlayMode(PlayMode::ReversePlay); break;
    case button::kPause: engine_.SetPlayMode(PlayMode::Pause); break;
    case button::kPlay: engine_.SetPlayMode(PlayMode::Play); break;
    case button::kFastForward: engine_.SetPlayMode(PlayMode::FastForward); break;
    case button::kLastPosition: PauseThen(PlayMode::LastPosition); break;
    case button::kDivision01:
      // Set before SelectDivision, which passes the current camera on to the engine.
      view_.currentCamera = 0;
      SelectDivision(0, DivisionButtonList(0));
      break;
    case button::kDivision04: SelectDivision(1, DivisionButtonList(1)); break;
    case button::kDivision09: SelectDivision(2, DivisionButtonList(2)); break;
    case button::kDivision16: SelectDivision(3, DivisionButtonList(3)); break;
    default:
      // Cameras are counted from 0 in the code: id 15 is camera 2 here.
      if (id >= button::kCamera01 && id <= button::kCamera16) CameraCommand(static_cast<int>(id - button::kCamera01));
      else OnRepeatEnd(id);  // the step buttons act on each repetition too
      break;
  }
}

// Reached from repetitions and from the default case of OnButtonClick, so an id that is no step
// button must be ignored here.
void PlayerScreenView::OnRepeatEnd(uint32_t id) {
  switch (id) {
    case button::kDelayUp: StepDelay(true); break;
    case button::kDelayDown: StepDelay(false); break;
    case button::kSpeedUp: StepSpeed(true); break;
    case button::kSpeedDown: StepSpeed(false); break;
    case button::kMultilayerUp: StepMultilayer(true); break;
    case button::kMultilayerDown: StepMultilayer(false); break;
    default: break;
  }
}

// The engine gets 100 ms to settle in Pause before the jump and another 100 ms after it, so the
// caller is held for about 200 ms.
void PlayerScreenView::PauseThen(PlayMode mode) {
  engine_.SetPlayMode(PlayMode::Pause);
  SleepHandlingSentMessages(100);
  engine_.SetPlayMode(mode);
  SleepHandlingSentMessages(100);
}

void PlayerScreenView::StepDelay(bool up) {
  // The index is used as a subscript just below, so StepIndex must answer a value smaller than the
  // table's size. The same holds for the speed and multilayer steps.
  view_.delayIndex = StepIndex(view_.delayIndex, up, kDelaySteps.size());
  engine_.Settings().delayIndex.store(view_.delayIndex);
  SetWindowText(view_.delayLabel, kDelaySteps[view_.delayIndex]);
}

void PlayerScreenView::StepSpeed(bool up) {
  view_.speedIndex = StepIndex(view_.speedIndex, up, kSpeedSteps.size());
  engine_.Settings().speedIndex.store(view_.speedIndex);
  SetWindowText(view_.speedLabel, kSpeedSteps[view_.speedIndex]);
}

// Unlike delay and speed, this step is kept in the view and its label only; nothing is stored in
// the engine's settings.
void PlayerScreenView::StepMultilayer(bool up) {
  view_.multilayerIndex = StepIndex(view_.multilayerIndex, up, kMultilayerSteps.size());
  SetWindowText(view_.multilayerLabel, kMultilayerSteps[view_.multilayerIndex]);
}

// Rebuilds the panel around a division: dialog toggles, display layout, camera buttons, slot
// table, then the engine's selection. The sixteen camera buttons must exist, as their pointers are
// used unchecked. An entry in list is the camera for the pane at the same position.
void PlayerScreenView::SelectDivision(int division, const CameraList& list) {
  const int panes = PanesOfDivision(division);
  // An unknown division leaves before anything has been changed.
  if (panes == 0) return;
  // Saving and editing work on a single picture, so their toggles are enabled only in division 0,
  // and each only while the other's dialog is hidden and the sound is off.
  if (division == 0) {
    if (!view_.editDialogShown && !view_.audioOn) SetButtonsEnabled({button::kAviSave}, true);
    if (!view_.aviDialogShown && !view_.audioOn) SetButtonsEnabled({button::kImageEdit}, true);
  } else {
    SetButtonsEnabled({button::kAviSave, button::kImageEdit}, false);
  }
  display_.ClearPictures(0);
  // ScreenLayout counts from 1 where divisions count from 0, so division 2 becomes layout 3.
  display_.SetLayout(static_cast<ScreenLayout>(division + 1), list);
  view_.divisionIndex = division;
  view_.layoutCameraCount = panes;
  // Everything is unchecked and emptied first; the loop further down only adds, so a camera of the
  // previous layout would otherwise stay marked.
  for (int i = 0; i < 16; ++i) {
    ImageButton* camera = buttons_.Camera(i);
    camera->SetChecked(false);
    // The message carries raw pointers to the button and its rectangle, so the button must still
    // exist when the message is handled.
    PostMessage(hwnd_, WM_BUTTON_REDRAW, reinterpret_cast<WPARAM>(camera), reinterpret_cast<LPARAM>(&camera->rect));
    view_.slotCamera[i] = kNoCamera;
  }
  const int cameras = CameraCountOf(RecordingClass());
  view_.shownCameras = 0;
  // Bounded by the panes and by the recording's cameras: with nine panes and eight cameras the
  // last slot stays kNoCamera.
  for (int i = 0; i < panes && i < cameras; ++i) {
    const uint8_t c = list[i];
    // A gap leaves its pane empty without moving the later ones up. The limit of 16 also keeps c
    // within the camera buttons and the mask.
    if (c == kNoCamera || c >= 16) continue;
    buttons_.Camera(c)->SetChecked(true);
    view_.slotCamera[i] = c;
    // One bit per camera: a list of 4, 5, 6, 7 gives 0xF0.
    view_.shownCameras |= 1u << c;
  }
  // A camera takes a click when the recording has it and no pane shows it; an
  // earlier recording's larger set leaves nothing behind.
  for (int c = 0; c < 16; ++c)
    SetItemEnabled(button::kCamera01 + static_cast<uint32_t>(c), c < cameras && !(view_.shownCameras & (1u << c)));
  // Must follow the loops above, which complete shownCameras, and precede the pane fill, so that
  // the fill is asked for with the new selection in place.
  ApplyEngineSelection();
  // The new layout cleared every pane: each camera's latest picture comes back at once.
  engine_.RequestPaneFill();
  // Checks and enabled states are final by now, so the buttons are painted directly, without
  // waiting for the posted redraws.
  WindowDc window(hwnd_);
  for (int i = 0; i < 16; ++i) buttons_.Camera(i)->Paint(window);
}

void PlayerScreenView::ApplyEngineSelection() {
  PlaybackSettings& s = engine_.Settings();
  s.selectedCameras.store(view_.shownCameras);
  s.singleDivision.store(view_.divisionIndex == 0 ? 1 : 0);
  s.currentCamera.store(view_.currentCamera);
}

void PlayerScreenView::SelectQuadFrom(int c) { SelectDivision(1, QuadFrom(RecordingClass(), c)); }
void PlayerScreenView::SelectNineFrom(int c) { SelectDivision(2, NineFrom(RecordingClass(), c)); }
void PlayerScreenView::SelectSixteenFrom(int c) { SelectDivision(3, SixteenFrom(RecordingClass(), c)); }

void PlayerScreenView::CameraCommand(int c) {
  // A current camera exists only in the single division; in the others -1 goes to the engine, and
  // c only says where the group of panes starts.
  view_.currentCamera = -1;
  switch (view_.divisionIndex) {
    case 0:
      view_.currentCamera = c;
      SelectDivision(0, SingleCamera(c));
      break;
    case 1: SelectQuadFrom(c); break;
    case 2: SelectNineFrom(c); break;
    default: SelectSixteenFrom(c); break;
  }
}

// The engine is paused on closing as well as on opening, and the panel is held before the export
// side acts. The editor's toggle differs in both.
void PlayerScreenView::AviToggle(bool checked) {
  engine_.SetPlayMode(PlayMode::Pause);
  HoldForDialog(true, checked);
  view_.aviDialogShown = checked ? 1 : 0;
  exportTools_.AviToggle(checked);
}

void PlayerScreenView::ImageEditToggle(bool checked) {
  if (checked) engine_.SetPlayMode(PlayMode::Pause);
  // Keeps the camera's picture on checking and puts it back on unchecking.
  exportTools_.ImageEditToggle(checked);
  // Comes after the export side's call, so on closing the items are released only once that call
  // has returned.
  HoldForDialog(false, checked);
  view_.editDialogShown = checked ? 1 : 0;
}

// Sets the panel up for the recording now open. The requests go through the lock, so items a
// dialog holds stay as they are until it closes.
void PlayerScreenView::EnablePlayerControlsNow() {
  SetButtonsEnabled({button::kAviSave, button::kImageEdit, button::kFirstPosition, button::kRewind,
                     button::kReversePlay, button::kPause, button::kPlay, button::kFastForward,
                     button::kLastPosition, button::kDelayUp, button::kDelayDown, button::kSpeedUp,
                     button::kSpeedDown, button::kSlideThumb},
                    true);
  // Each division takes a click exactly when the recording's cameras fill it,
  // whatever an earlier recording left enabled.
  const CameraClass cameraClass = RecordingClass();
  // With 8 cameras, divisions 1, 4 and 9 take clicks and 16 does not; with fewer than 4, none
  // does.
  const int cameras = CameraCountOf(cameraClass);
  SetButtonsEnabled({button::kDivision01, button::kDivision04}, cameras >= 4);
  SetButtonsEnabled({button::kDivision09}, cameras >= 8);
  SetButtonsEnabled({button::kDivision16}, cameras >= 16);
  // Starts with the largest layout the class fills, from camera 0. The class Other selects no
  // layout and returns early, which leaves the two dialog toggles enabled by the first call.
  switch (cameraClass) {
    case CameraClass::Four: SelectQuadFrom(0); break;
    case CameraClass::Eight: SelectNineFrom(0); break;
    case CameraClass::Sixteen: SelectSixteenFrom(0); break;
    case CameraClass::Other: return;
  }
  SetButtonsEnabled({button::kAviSave, button::kImageEdit}, false);
}

bool PlayerScreenView::ButtonTakesInput(uint32_t id) const {
  const ImageButton* b = buttons_.Button(id);
  return b && b->enabled && b->visible;
}

// Posts the message instead of acting, so keys and mouse clicks share one path. A toggle is
// reported in the state the click would bring, so an unchecked one sends true; an auto-repeating
// button sends the end of a repetition instead of a click. A disabled or hidden button sends
// nothing.
void PlayerScreenView::ClickFromKeyboard(uint32_t id) {
  if (!ButtonTakesInput(id)) return;
  const ImageButton* b = buttons_.Button(id);
  // As the button's own click would report it.
  PostMessage(hwnd_, b->autoRepeat ? WM_BUTTON_REPEAT_END : WM_BUTTON_CLICK, id,
              MakeLParam(b->toggle, b->toggle ? !b->checked : b->checked));
}

// True means the key was used up, even if its button was disabled and nothing happened. While an
// opening runs every key is refused.
bool PlayerScreenView::OnKey(WPARAM key) {
  if (opening_.load()) return false;
  // GetKeyState sets the high bit for a key that is down, which makes the result negative.
  const bool control = GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
  if (control && OnExaminerKey(key)) return true;
  if (control) {
    if (key == 'G') goTo_.AskForTime();
    else if (key == 'T') goTo_.ToggleTimeline();
    else if (key == 'O') ClickFromKeyboard(button::kFileOpen);
    else return false;
    return true;
  }
  const PlayMode mode = engine_.GetPlayMode();
  switch (key) {
    case VK_SPACE: {
      // Depends on the enumerator order, with the modes from Play to Rewind counting as playing.
      const bool playing = mode >= PlayMode::Play && mode <= PlayMode::Rewind;
      ClickFromKeyboard(playing ? button::kPause : button::kPlay);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
      // A single step, only where the panel would let the transport move.
      if (IsIdleMode(mode) && ButtonTakesInput(button::kPlay))
        engine_.SetPlayMode(key == VK_LEFT ? PlayMode::StepBackward : PlayMode::StepForward);
      return true;
    case VK_HOME: ClickFromKeyboard(button::kFirstPosition); return true;
    case VK_END: ClickFromKeyboard(button::kLastPosition); return true;
    // The digit names the number of panes, with 0 for sixteen; VK_F1 + 1 to + 3 are F2 to F4.
    case '1': case VK_F1: ClickFromKeyboard(button::kDivision01); return true;
    case '4': case VK_F1 + 1: ClickFromKeyboard(button::kDivision04); return true;
    case '9': case VK_F1 + 2: ClickFromKeyboard(button::kDivision09); return true;
    case '0': case VK_F1 + 3: ClickFromKeyboard(button::kDivision16); return true;
    default: return false;
  }
}

// ---- The export side's questions ----------------------------------------

void PlayerScreenView::ShowCameraAlone(int camera) {
  // Set first, because SelectDivision passes it to the engine.
  view_.currentCamera = camera;
  SelectDivision(0, SingleCamera(camera));
}

void PlayerScreenView::DialogCloseRequested(bool aviDialog) {
  // As a click that unchecks the toggle.
  const uint32_t id = aviDialog ? button::kAviSave : button::kImageEdit;
  ImageButton* toggle = buttons_.Button(id);
  // An unchecked toggle means the dialog is already closed, so a repeated request does not run the
  // closing steps twice.
  if (!toggle || !toggle->checked) return;
  toggle->SetChecked(false);
  if (aviDialog) AviToggle(false);
  else ImageEditToggle(false);
}

RecTime PlayerScreenView::CurrentFrameTime() const { return FrameTimeOf(engine_.State().frame); }

void PlayerScreenView::ShowGoToStatus(std::u16string_view text) {
  // The text is dropped, not kept for later, while an opening runs or before the back buffer
  // exists.
  if (!opening_.load() && panelBackBuffer_) ShowBusyText(text);
}

void PlayerScreenView::Tell(const std::u16string& text) {
  // A callback in the options replaces the message box, which would hold the caller until someone
  // answers it.
  if (options_.tell) options_.tell(text);
  else MessageBoxW(hwnd_, text, u"Varnel", MB_OK | MB_ICONINFORMATION);
}

void PlayerScreenView::PostAviStop() {
  // PostMessage returns without waiting, so the stop is carried out later by the window's message
  // handling.
  PostMessage(hwnd_, WM_AVI_SAVE_REQUEST, static_cast<WPARAM>(AviCommand::Stop), 0);
}

}  // namespace varnel
