#include "player/PlayerScreenView.h"

#include "export/CapturingFrameRenderer.h"
#include "export/ExportFolder.h"

#include "platform/ModuleVersion.h"
#include "platform/ui/Color.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowDc.h"
#include "player/InformationPanel.h"
#include "player/PlayerForm.h"
#include "player/PlayerMessages.h"
#include "player/StepTables.h"
#include "platform/TextUnits.h"
#include "player/SkinRects.h"
#include "skin/SkinApi.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

void MoveToSkin(HWND control, SkinResourceId id) {
  const RECT r = SkinRectOf(id);
  MoveWindow(control, r.left, r.top, RectWidth(r), RectHeight(r), true);
}

// The panel's blue shows what lies under it: the display and the form controls.
constexpr COLORREF kPanelKey = RGB(0, 0, 255);

}  // namespace

PlayerScreenView::PlayerScreenView() : PlayerScreenView(Options{}) {}

namespace {
PlayerCoreSeams ViewSeams(EnginePanel& panel, IndexHooks& hooks, int decodeWorkers) {
  PlayerCoreSeams seams;
  seams.panel = &panel;
  seams.hooks = &hooks;
  seams.renderer = [](DisplayFrameRenderer& display) { return std::make_unique<CapturingFrameRenderer>(display); };
  seams.decodeWorkers = decodeWorkers;
  return seams;
}
}  // namespace

PlayerScreenView::PlayerScreenView(Options options)
    : options_(std::move(options)),
      core_(ViewSeams(*this, *this, options_.decodeThreads)),
      display_(core_.Display()),
      engine_(core_.Engine()),
      exportTools_(display_, *this, ExportFolder()) {
  view_.currentCamera = 0;
  core_.RendererAs<CapturingFrameRenderer>().SetRecording(&exportTools_.Recording());
  engine_.SetAudioOutput(&audio_.First());
  // Every pane shows its camera from the first screen on, not once the walk comes by it.
  engine_.Settings().fillPanes.store(1);
}

void PlayerScreenView::OpenAudioOutputs(int formatCode) {
  audio_.OpenAll(hwnd_.Raw(), static_cast<uint16_t>(formatCode));
}

PlayerScreenView::~PlayerScreenView() {
  if (hwnd_) DestroyWindow(hwnd_);
  WaitForOpening();
  engine_.StopThreads();
}

SIZE PlayerScreenView::PanelSize() {
  const RECT r = SkinRectOf(skinid::kPanel);
  return {RectWidth(r), RectHeight(r)};
}

HWND PlayerScreenView::Create(HWND parent, int32_t x, int32_t y) {
  const SIZE size = PanelSize();
  const DialogTemplate form = PlayerFormTemplate(size.cx, size.cy);
  hwnd_ = CreateDialogIndirectParam(kModuleInstance, form, parent, &PlayerScreenView::DialogProcedure,
                                    reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return nullptr;
  MoveWindow(hwnd_, x, y, size.cx, size.cy, false);
  ShowWindow(hwnd_, SW_SHOW);
  return hwnd_;
}

void PlayerScreenView::OnInitialUpdate() {
  LayoutPanel();
  FirstPaint();
  view_.displayRect = SkinRectOf(skinid::kDisplay);
  if (display_.CreateDisplay(hwnd_, view_.displayRect, static_cast<ScreenLayout>(4))) {
    display_.SetBackgroundLevel(64);
    display_.SetBorderColour(RGB(255, 255, 255));
    display_.SetOverlays(1, 1);
    display_.ShowDisplay(1);
  }
  exportTools_.CreateDialogs(hwnd_);
  view_.fileHasAudio = 0;
  DragAcceptFiles(hwnd_, true);
  SetFocus(hwnd_);
}

intptr_t PlayerScreenView::DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* view = reinterpret_cast<PlayerScreenView*>(lParam);
    view->hwnd_ = hwnd;
    SetWindowLongPtr(hwnd, GWLP_USERDATA, lParam);
    return 1;
  }
  auto* view = reinterpret_cast<PlayerScreenView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  return view ? view->Handle(message, wParam, lParam) : 0;
}

intptr_t PlayerScreenView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      display_.DestroyDisplay();
      clock_.Stop();
      Teardown();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return 0;
    case WM_MOVE:
    case WM_MOVING:
      UpdateScreenOrigin();
      return message == WM_MOVING ? 1 : 0;
    case WM_PAINT: {
      PaintScope paint(hwnd_);
      PaintPanel(paint.Dc());
      return 1;
    }
    case WM_ERASEBKGND:
      PaintPanel(HDC::FromRaw(wParam));
      return 1;
    case WM_COMMAND:
      if (!opening_.load()) OnAudioCommand(LoWord(wParam), HiWord(wParam));
      // A form control clicked keeps the keyboard (space would toggle the
      // check box, the arrows move among the channels): the panel's keys come back.
      if (LoWord(wParam) >= control::kAudioOn && LoWord(wParam) <= control::kSkipList) SetFocus(hwnd_);
      return 1;  // every command counts as handled, the dialog keys included
    case WM_CTLCOLORSTATIC:
      return LabelColours(HDC::FromRaw(wParam), HWND::FromRaw(static_cast<uintptr_t>(lParam)));
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, GetXLParam(lParam), GetYLParam(lParam));
      UpdateScreenOrigin();
      return 1;
    case WM_LBUTTONDOWN:
      if (!opening_.load() && InInformationPanel(GetXLParam(lParam), GetYLParam(lParam))) ShowRecordingInformation();
      else if (!PtInRect(kFreeAreaLine, POINT{GetXLParam(lParam), GetYLParam(lParam)}) ||
               !goTo_.OnStatusClick(GetXLParam(lParam) < (kFreeAreaLine.left + kFreeAreaLine.right) / 2))
        OnLeftButtonDown(GetXLParam(lParam), GetYLParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      OnLeftButtonUp(GetXLParam(lParam), GetYLParam(lParam));
      return 1;
    case WM_MOUSELEAVE: {
      // A hovered button goes back to its normal face.
      MemoryDc dc;
      SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
      if (buttons_.List()) buttons_.List()->ListMouseMove(dc, kPointerNone, -1, -1);
      return 1;
    }
    case WM_CAPTURECHANGED:
      if (view_.mouseCaptured == 1) {
        view_.mouseCaptured = 0;
        // Only our own: the capture may already belong to the window that took it.
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      return 1;
    case WM_KEYDOWN:
      return OnKey(wParam) ? 1 : 0;
    case WM_DROPFILES: {
      const HDROP drop = HDROP::FromRaw(wParam);
      std::u16string path(DragQueryFileW(drop, 0, nullptr, 0), u'\0');
      if (!path.empty()) DragQueryFileW(drop, 0, path.data(), static_cast<uint32_t>(path.size() + 1));
      DragFinish(drop);
      if (!path.empty()) OpenFile(ToUtf8(path));
      return 1;
    }
    case WM_TIMER:
      if (wParam == kSeekTimerId) FinishSeek();
      else if (wParam == kInformationTimerId) OnInformationTimer();
      else goTo_.OnTimer(wParam);
      return 1;
    case PlayerGoTo::kIndexMessage:
      goTo_.OnIndexMessage();
      return 1;
    case WM_BUTTON_CLICK:
      if (!opening_.load() || wParam == button::kExit) OnButtonClick(static_cast<uint32_t>(wParam), HiWord(lParam) != 0);
      return 0;
    case WM_BUTTON_REPEAT_END:
      if (!opening_.load()) OnRepeatEnd(static_cast<uint32_t>(wParam));
      return 0;
    case WM_BUTTON_DRAWN:
      if (lParam) CopyToWindow(*reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_BUTTON_REDRAW:
      RedrawButton(reinterpret_cast<ImageButton*>(wParam));
      return 0;
    case WM_BUTTON_PRESS:
      // A notice that comes after its press has ended changes nothing.
      if (!opening_.load() && wParam == button::kSlideThumb && ThumbHeld()) OnThumbPress();
      return 1;
    case WM_CONTAINER_MOVED: {
      POINT origin;
      ClientToScreen(hwnd_, &origin);
      view_.screenOrigin = origin;
      exportTools_.PlaceDialogs();
      return 1;
    }
    case WM_AVI_SAVE_REQUEST:
      exportTools_.AviSaveRequest(wParam, lParam);
      return 1;
    case WM_IMAGE_EDIT_REQUEST:
      exportTools_.ImageEditRequest(wParam);
      return 1;
    case kViewCallMessage:
      (*reinterpret_cast<const std::function<void()>*>(wParam))();
      return 1;
    case kViewSyncMessage:
      ApplySync();
      return 1;
    case kPanelNoteMessage: {
      const std::u16string note = panelNote_.Take();
      if (!opening_.load() && panelBackBuffer_) ShowBusyText(note);
      // The free area is under the AVI dialog while that is shown.
      exportTools_.ShowNote(note);
      return 1;
    }
    case kOpeningDoneMessage: {
      const bool wasOpening = opening_.load();
      OnOpeningDone();
      if (wasOpening) OnOpeningFinished();
      return 1;
    }
    default:
      return 0;
  }
}

void PlayerScreenView::LayoutPanel() {
  buttons_.Create(hwnd_);
  view_.delayLabel = GetDlgItem(hwnd_, control::kDelayLabel);
  view_.speedLabel = GetDlgItem(hwnd_, control::kSpeedLabel);
  view_.multilayerLabel = GetDlgItem(hwnd_, control::kMultilayerLabel);
  MoveToSkin(view_.delayLabel, skinid::kDelayLabel);
  MoveToSkin(view_.speedLabel, skinid::kSpeedLabel);
  MoveToSkin(view_.multilayerLabel, skinid::kMultilayerLabel);
  SetWindowText(view_.delayLabel, kDelaySteps[kDefaultDelayIndex]);
  SetWindowText(view_.speedLabel, kSpeedSteps[kDefaultSpeedIndex]);
  SetWindowText(view_.multilayerLabel, kMultilayerSteps[kDefaultMultilayerIndex]);
  view_.delayIndex = kDefaultDelayIndex;
  view_.speedIndex = kDefaultSpeedIndex;
  view_.multilayerIndex = kDefaultMultilayerIndex;
  engine_.Settings().delayIndex.store(view_.delayIndex);
  engine_.Settings().speedIndex.store(view_.speedIndex);

  HWND clockControl = GetDlgItem(hwnd_, control::kClock);
  clock_.SubclassWindow(clockControl);
  MoveToSkin(clockControl, skinid::kClockWindow);
  SetWindowText(clockControl, u"");
  clock_.Start();

  constexpr std::pair<uint32_t, SkinResourceId> kFormControls[] = {
      {control::kAudioOn, skinid::kAudioOnCheck},   {control::kSkipLabel, skinid::kSkipLabel},
      {control::kSkipList, skinid::kSkipList},      {control::kChannel1, skinid::kAudioChannel1},
      {control::kChannel1 + 1, skinid::kAudioChannel1 + 1}, {control::kChannel1 + 2, skinid::kAudioChannel1 + 2},
      {control::kChannel4, skinid::kAudioChannel4},
  };
  for (auto [id, skin] : kFormControls) {
    MoveToSkin(GetDlgItem(hwnd_, id), skin);
    if (id == control::kSkipList) SendDlgItemMessage(hwnd_, id, CB_SETCURSEL, 0, 0);
  }
  engine_.Settings().audioSkipIndex.store(0);
}

void PlayerScreenView::FirstPaint() {
  panelBackBuffer_.Reset(SMAPI_GetResourceBitmapHandle(skinid::kPanel));
  panelBackground_.Reset(SMAPI_GetResourceBitmapHandle(skinid::kPanel));
  view_.panelRect = SkinRectOf(skinid::kPanel);
  {
    MemoryDc dc;
    SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
    {
      OwnedBitmap slider(SMAPI_GetResourceBitmapHandle(skinid::kSliderBackground));
      const RECT r = SkinRectOf(skinid::kSliderBackground);
      MemoryDc source;
      SelectedObject<HBITMAP> sliderSelected(source, slider.Get());
      BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), source, 0, 0, SRCCOPY);
    }
    DrawTimePanel(dc, view_.startTime, view_.endTime);
    view_.divisionIndex = 3;
    view_.layoutCameraCount = 16;
    for (int i = 0; i < 16; ++i) {
      ImageButton* camera = buttons_.Camera(i);
      camera->SetEnabled(false, ButtonState::Disabled);
      camera->SetChecked(true);
      view_.slotCamera[i] = static_cast<uint8_t>(i);
    }
    if (buttons_.List()) buttons_.List()->PaintList(dc);
    FixedFileVersion version;
    const bool known = GetModuleFileVersion(&version);
    const std::u16string text = VersionTextOf(known ? &version : nullptr);
    if (known) view_.versionText = text;
    DrawVersionText(dc, text);
  }
  CopyToWindow(view_.panelRect);
}

void PlayerScreenView::PaintPanel(HDC target) {
  if (!panelBackBuffer_ || !target) return;
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
  if (buttons_.List()) buttons_.List()->PaintList(dc);
  const RECT& p = view_.panelRect;
  TransparentBlt(target, p.left, p.top, p.right, p.bottom, dc, p.left, p.top, p.right, p.bottom, kPanelKey);
}

void PlayerScreenView::CopyToWindow(const RECT& rect) {
  if (!panelBackBuffer_ || !hwnd_) return;
  WindowDc window(hwnd_);
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
  BitBlt(window, rect.left, rect.top, RectWidth(rect), RectHeight(rect), dc, rect.left, rect.top, SRCCOPY);
}

void PlayerScreenView::RedrawButton(ImageButton* b) {
  // Only buttons of this panel: a stale pointer from an old message finds nothing.
  bool ours = false;
  for (const auto& own : buttons_.All()) ours = ours || own.get() == b;
  if (!ours || !panelBackBuffer_) return;
  const RECT r = b->rect;
  {
    MemoryDc background;
    SelectedObject<HBITMAP> backgroundSelected(background, panelBackground_.Get());
    MemoryDc dc;
    SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
    BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), background, r.left, r.top, SRCCOPY);
    b->Paint(dc);
  }
  CopyToWindow(r);
}

intptr_t PlayerScreenView::LabelColours(HDC dc, HWND control) {
  auto answer = [&](OwnedBrush& brush) -> intptr_t {
    if (!brush) brush.Reset(CreateSolidBrush(RGB(0, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    return static_cast<intptr_t>(brush.Get().Raw());
  };
  if (control && (control == view_.delayLabel || control == view_.speedLabel || control == view_.multilayerLabel))
    return answer(labelBrush_);
  constexpr uint32_t kFormControls[] = {control::kAudioOn,     control::kChannel1,  control::kChannel1 + 1,
                                        control::kChannel1 + 2, control::kChannel4, control::kSkipLabel,
                                        control::kMultilayerLabel};
  for (uint32_t id : kFormControls)
    if (control && control == GetDlgItem(hwnd_, id)) return answer(formControlBrush_);
  return 0;
}

void PlayerScreenView::UpdateScreenOrigin() {
  POINT origin;
  if (ClientToScreen(hwnd_, &origin) && !(origin == view_.screenOrigin)) view_.screenOrigin = origin;
}

void PlayerScreenView::ShowBusyText(std::u16string_view text) {
  freeAreaText_ = text;
  const RECT area = kFreeAreaLine;
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
  {
    MemoryDc background;
    SelectedObject<HBITMAP> backgroundSelected(background, panelBackground_.Get());
    BitBlt(dc, area.left, area.top, RectWidth(area), RectHeight(area), background, area.left, area.top, SRCCOPY);
  }
  if (!text.empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(211, 211, 211));
    RECT r = area;
    DrawText(dc, text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  CopyToWindow(area);
}

void PlayerScreenView::Teardown() {
  KillTimer(hwnd_, kSeekTimerId);
  KillTimer(hwnd_, kInformationTimerId);
  information_.Window().Hide();
  seekPending_ = false;
  openingStop_.store(true);
  WaitForOpening();
  goTo_.Teardown();
  // A clip is completed before anything else can go wrong.
  exportTools_.Teardown();
  engine_.State().playMode.store(PlayMode::Stop);
  engine_.StopLoadThread();
  engine_.StopDisplayThread();
  // A pass that ended while the threads were being stopped may have paused.
  engine_.State().playMode.store(PlayMode::Stop);
  buttons_.DestroyAll();
  lock_.Clear();
  panelBackBuffer_.Reset();
  panelBackground_.Reset();
  view_.panelRect = {};
  view_.displayRect = {};
  view_.screenOrigin = {};
  view_.divisionIndex = 0;
  view_.layoutCameraCount = 0;
  view_.slotCamera = {};
  view_.delayLabel = view_.speedLabel = view_.multilayerLabel = nullptr;
  labelBrush_.Reset();
  view_.controlWindow = nullptr;
  view_.delayIndex = view_.speedIndex = view_.multilayerIndex = 0;
  view_.thumbDragging = 0;
  view_.mouseCaptured = 0;
  view_.startTime = view_.endTime = RecTime{};
  engine_.State().frame.Clear();
  view_.aviDialogShown = 0;
  view_.editDialogShown = 0;
  view_.currentCamera = -1;
  view_.shownCameras = 0;
  view_.audioOn = 0;
  view_.audioChannel = 0;
  engine_.Settings().audioOn.store(0);
  formControlBrush_.Reset();
}

}  // namespace varnel
