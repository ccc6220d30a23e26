/*
 * Paints the player's skinned panel and decides which of its buttons and form controls can be
 * used. Drawings go into backBuffer_ through DrawOnBuffer and reach the window by CopyToWindow or,
 * on a repaint, by Paint; background_ is a second copy of the same picture, from which an area is
 * restored before it is drawn again. Enabling runs from SetEnabled through lock_ to ApplyEnabled,
 * so a dialog's holds win over other requests. The window is attached first, then Layout makes the
 * buttons, then FirstPaint loads the bitmaps; Teardown undoes all this.
 */
#include "player/PlayerPanel.h"

#include "platform/ModuleVersion.h"
#include "platform/ui/Color.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDc.h"
#include "player/InformationPanel.h"
#include "player/PlayerForm.h"
#include "player/SkinRects.h"
#include "skin/SkinApi.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

// The panel's blue shows what lies under it: the display and the form controls.
constexpr COLORREF kPanelKey = RGB(0, 0, 255);

// The indicators lit for each play mode, in PlayMode's order.
constexpr uint32_t kIndicatorOfMode[8] = {button::kIconPause,         button::kIconPause,       button::kIconPlay,
                                          button::kIconReversePlay,   button::kIconFastForward, button::kIconRewind,
                                          button::kIconFirstPosition, button::kIconLastPosition};

// The holders of the panel's lock, one per dialog.
constexpr uint32_t kAviHolder = 1;
// Must differ from kAviHolder, since lock_ lets go of a dialog's items by this number alone.
constexpr uint32_t kEditHolder = 2;

// Relies on the form controls' ids lying between these two with no image button among them: an id
// in the range is handled as a child window, another one as an ImageButton.
constexpr bool IsFormControl(uint32_t id) { return id >= control::kAudioOn && id <= control::kSkipList; }

// What each dialog holds while it is shown: its own toggle enabled, so that
// it can always be closed; the other dialog's toggle, FILE OPEN, EXIT, the
// transport, the divisions and the sound controls disabled, whatever the
// engine asks meanwhile (a division change would draw panes over the dialog,
// an opening would leave it on another recording). The editor also holds
// the slider and the cameras: its edits belong to the picture it was opened on.
std::vector<PanelLock::Item> DialogHolds(bool aviDialog) {
  // The two toggles come first; with the 19 ids of the loop below, the AVI dialog holds 21 items.
  std::vector<PanelLock::Item> items{{aviDialog ? button::kAviSave : button::kImageEdit, true},
                                     {aviDialog ? button::kImageEdit : button::kAviSave, false}};
  for (uint32_t id :
       {button::kFileOpen, button::kExit, button::kFirstPosition, button::kRewind, button::kReversePlay, button::kPause,
        button::kPlay, button::kFastForward, button::kLastPosition, button::kDivision01, button::kDivision04,
        button::kDivision09, button::kDivision16, control::kAudioOn, control::kChannel1, control::kChannel1 + 1,
        control::kChannel1 + 2, control::kChannel4, control::kSkipList})
    items.push_back({id, false});
  if (!aviDialog) {
    items.push_back({button::kSlideThumb, false});
    // Counts through the camera ids, so they have to be consecutive.
    for (uint32_t id = button::kCamera01; id <= button::kCamera16; ++id) items.push_back({id, false});
  }
  return items;
}

}  // namespace

SIZE PlayerPanel::Size() {
  const RECT r = SkinRectOf(skinid::kPanel);
  return {RectWidth(r), RectHeight(r)};
}

// Needs window_ attached: the buttons are created on it and the form controls are looked up in it.
void PlayerPanel::Layout() {
  buttons_.Create(window_);
  constexpr std::pair<uint32_t, SkinResourceId> kFormControls[] = {
      {control::kAudioOn, skinid::kAudioOnCheck},
      {control::kSkipLabel, skinid::kSkipLabel},
      {control::kSkipList, skinid::kSkipList},
      {control::kChannel1, skinid::kAudioChannel1},
      {control::kChannel1 + 1, skinid::kAudioChannel1 + 1},
      {control::kChannel1 + 2, skinid::kAudioChannel1 + 2},
      {control::kChannel4, skinid::kAudioChannel4},
  };
  for (auto [id, skin] : kFormControls) {
    MoveToSkin(GetDlgItem(window_, id), skin);
    // Selects the first entry. Selecting by message sends no change notification, so it is not
    // taken for a user's choice.
    if (id == control::kSkipList) SendDlgItemMessage(window_, id, CB_SETCURSEL, 0, 0);
  }
}

void PlayerPanel::FirstPaint() {
  backBuffer_.Reset(SMAPI_GetResourceBitmapHandle(skinid::kPanel));
  background_.Reset(SMAPI_GetResourceBitmapHandle(skinid::kPanel));
  panelRect_ = SkinRectOf(skinid::kPanel);
  // Drawn in layers: the slider's background, the times, the buttons, then the version.
  DrawOnBuffer([this](HDC dc) {
    {
      // The inner block ends the selection before the bitmap goes, as locals are destroyed in
      // reverse order.
      OwnedBitmap slider(SMAPI_GetResourceBitmapHandle(skinid::kSliderBackground));
      const RECT r = SkinRectOf(skinid::kSliderBackground);
      MemoryDc source;
      SelectedObject<HBITMAP> sliderSelected(source, slider.Get());
      BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), source, 0, 0, SRCCOPY);
    }
    DrawTimePanel(dc, startTime_, endTime_);
    buttons_.Paint(dc);
    FixedFileVersion version;
    const bool known = GetModuleFileVersion(&version);
    const std::u16string text = VersionTextOf(known ? &version : nullptr);
    // The text for an unknown version is drawn as well, but not stored.
    if (known) versionText_ = text;
    DrawVersionText(dc, text);
  });
  CopyToWindow(panelRect_);
}

// Without a back buffer draw is not called at all. GDI lets a bitmap be selected into only one
// device context at a time, so the methods here call CopyToWindow after this has returned, not
// from within draw.
void PlayerPanel::DrawOnBuffer(const std::function<void(HDC)>& draw) {
  if (!backBuffer_) return;
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, backBuffer_.Get());
  draw(dc);
}

void PlayerPanel::Paint(HDC target) {
  if (!backBuffer_ || !target) return;
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, backBuffer_.Get());
  // Brings the buttons' present faces into the buffer before it is shown.
  buttons_.Paint(dc);
  const RECT& p = panelRect_;
  TransparentBlt(target, p.left, p.top, p.right, p.bottom, dc, p.left, p.top, p.right, p.bottom, kPanelKey);
}

// Takes the same rectangle in the buffer and in the window. This is a plain copy, which includes
// pixels of the key colour, unlike Paint.
void PlayerPanel::CopyToWindow(const RECT& rect) {
  if (!backBuffer_ || !window_) return;
  WindowDc window(window_);
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, backBuffer_.Get());
  BitBlt(window, rect.left, rect.top, RectWidth(rect), RectHeight(rect), dc, rect.left, rect.top, SRCCOPY);
}

// One set of coordinates serves both bitmaps, because background_ and backBuffer_ are loaded from
// the same picture.
void PlayerPanel::RestoreBackground(HDC dc, const RECT& area) {
  MemoryDc background;
  SelectedObject<HBITMAP> backgroundSelected(background, background_.Get());
  BitBlt(dc, area.left, area.top, RectWidth(area), RectHeight(area), background, area.left, area.top, SRCCOPY);
}

void PlayerPanel::RedrawButton(ImageButton* b) {
  // Only buttons of this panel: a stale pointer from an old message finds nothing.
  if (!buttons_.Holds(b) || !backBuffer_) return;
  const RECT r = b->Rect();
  DrawOnBuffer([&](HDC dc) {
    // Without this, parts of the old face that the new one does not cover would stay.
    RestoreBackground(dc, r);
    b->Paint(dc);
  });
  CopyToWindow(r);
}

// Windows uses the returned brush but does not delete it, so the panel owns it, makes it on the
// first request and keeps it until Teardown. An answer of 0 leaves the control its default
// colours.
intptr_t PlayerPanel::LabelColours(HDC dc, HWND control, bool stepLabel) {
  auto answer = [&](OwnedBrush& brush) -> intptr_t {
    if (!brush) brush.Reset(CreateSolidBrush(RGB(0, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    return static_cast<intptr_t>(brush.Get().Raw());
  };
  // GetDlgItem gives null for a control that does not exist, so a null control could match in the
  // loop below.
  if (!control) return 0;
  if (stepLabel) return answer(labelBrush_);
  constexpr uint32_t kFormControls[] = {control::kAudioOn,        control::kChannel1, control::kChannel1 + 1,
                                        control::kChannel1 + 2,   control::kChannel4, control::kSkipLabel,
                                        control::kMultilayerLabel};
  for (uint32_t id : kFormControls)
    if (control == GetDlgItem(window_, id)) return answer(formControlBrush_);
  return 0;
}

void PlayerPanel::ShowFreeAreaText(std::u16string_view text) {
  // Stored even when there is no buffer to draw into, so FreeAreaText gives the last text asked
  // for.
  freeAreaText_ = text;
  const RECT area = kFreeAreaLine;
  DrawOnBuffer([&](HDC dc) {
    RestoreBackground(dc, area);
    // With empty text the restored background is the whole result: the old line is gone.
    if (text.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(211, 211, 211));
    RECT r = area;
    // DT_NOPREFIX shows an ampersand, as in a file name, as it is. Text wider than the line's 323
    // pixels (1017 - 694) ends in an ellipsis.
    DrawText(dc, text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  });
  CopyToWindow(area);
}

void PlayerPanel::ShowRecordingTimes(const RecTime& start, const RecTime& end) {
  // Stored before the buffer is tested: times that come too early are drawn by FirstPaint.
  startTime_ = start;
  endTime_ = end;
  if (!backBuffer_) return;
  DrawOnBuffer([&](HDC dc) { DrawTimePanel(dc, start, end); });
  CopyToWindow(SkinRectOf(skinid::kInfoArea));
}

void PlayerPanel::ShowModeIndicator(int mode) {
  // A mode outside 0 to 7 selects no indicator. Modes 0 and 1 both light the pause icon; mode 4
  // lights fast forward.
  const uint32_t lit = mode >= 0 && mode < 8 ? kIndicatorOfMode[mode] : 0;
  for (uint32_t id = button::kIconFirstPosition; id <= button::kIconLastPosition; ++id) {
    ImageButton* b = buttons_.Button(id);
    // Touches only indicators whose state differs, so repeating a mode changes nothing.
    if (b && (b->Checked() != 0) != (id == lit)) b->SetChecked(id == lit);
  }
}

void PlayerPanel::PointerDown(int32_t x, int32_t y) {
  DrawOnBuffer([&](HDC dc) { buttons_.ButtonDown(dc, kPointerLeft, x, y); });
}

void PlayerPanel::PointerMove(WPARAM keys, int32_t x, int32_t y) {
  DrawOnBuffer([&](HDC dc) { buttons_.MouseMove(dc, PointerButtonCodeFromKeys(keys), x, y); });
}

void PlayerPanel::PointerUp(int32_t x, int32_t y) {
  DrawOnBuffer([&](HDC dc) { buttons_.ButtonUp(dc, kPointerLeft, x, y); });
}

void PlayerPanel::PointerLeft() {
  // A hovered button goes back to its normal face.
  DrawOnBuffer([&](HDC dc) { buttons_.MouseMove(dc, kPointerNone, -1, -1); });
}

void PlayerPanel::CapturePointer() {
  if (pointerCaptured_) return;
  pointerCaptured_ = true;
  SetCapture(window_);
}

bool PlayerPanel::ReleasePointer() {
  if (!pointerCaptured_) return false;
  // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED at once and
  // CaptureChanged must then find nothing to do.
  pointerCaptured_ = false;
  ReleaseCapture();
  return true;
}

void PlayerPanel::CaptureChanged() {
  if (!pointerCaptured_) return;
  pointerCaptured_ = false;
  // Only our own: the capture may already belong to the window that took it.
  if (GetCapture() == window_) ReleaseCapture();
}

void PlayerPanel::SetEnabled(std::initializer_list<uint32_t> ids, bool enabled) {
  for (uint32_t id : ids) SetEnabled(id, enabled);
}

// The lock is told of the wish even while a dialog holds the id, and answers with the state to
// apply now.
void PlayerPanel::SetEnabled(uint32_t id, bool enabled) { ApplyEnabled(id, lock_.Wants(id, enabled)); }

// Bypasses the lock, so it is only for states the lock has already decided. An id that belongs to
// no button is ignored.
void PlayerPanel::ApplyEnabled(uint32_t id, bool enabled) {
  if (IsFormControl(id)) {
    if (window_) EnableWindow(GetDlgItem(window_, id), enabled);
  } else if (ImageButton* b = buttons_.Button(id)) {
    b->SetEnabled(enabled, enabled ? ButtonState::Normal : ButtonState::Disabled);
  }
}

bool PlayerPanel::IsEnabled(uint32_t id) const {
  if (IsFormControl(id)) return window_ && IsWindowEnabled(GetDlgItem(window_, id));
  const ImageButton* b = buttons_.Button(id);
  return b && b->Enabled();
}

void PlayerPanel::ApplyFileOpenRequest(bool requested) {
  // A dialog shown keeps it disabled; the engine's wish comes into force when it closes.
  const bool enabled = lock_.Wants(button::kFileOpen, requested);
  // An unchanged state is not applied again, which would set the button's face back to Normal.
  if (IsEnabled(button::kFileOpen) != enabled) ApplyEnabled(button::kFileOpen, enabled);
}

void PlayerPanel::HoldForDialog(bool aviDialog, bool shown) {
  const uint32_t holder = aviDialog ? kAviHolder : kEditHolder;
  // Take is given a way to read each item's present state; Release needs only the holder.
  const PanelLock::Changes changes =
      shown ? lock_.Take(holder, DialogHolds(aviDialog), [this](uint32_t id) { return IsEnabled(id); })
            : lock_.Release(holder);
  // ApplyEnabled and not SetEnabled: these states come from the lock and must not be recorded as
  // new wishes.
  for (const auto& [id, enabled] : changes) ApplyEnabled(id, enabled);
  (aviDialog ? aviDialogShown_ : editDialogShown_) = shown;
}

// False also for form controls, which have no image button.
bool PlayerPanel::TakesInput(uint32_t id) const {
  const ImageButton* b = buttons_.Button(id);
  return b && b->Enabled() && b->Visible();
}

void PlayerPanel::ClickFromKeyboard(uint32_t id) {
  if (!TakesInput(id)) return;
  const ImageButton* b = buttons_.Button(id);
  // An auto-repeat button reports the end of a repetition, which the view takes as one step. The
  // low word tells whether it is a toggle, the high word the state after the click: an unchecked
  // toggle sends 1, a checked one 0. Being posted, the click is handled after this returns.
  PostMessage(window_, b->AutoRepeat() ? WM_BUTTON_REPEAT_END : WM_BUTTON_CLICK, id,
              MakeLParam(b->Toggle(), b->Toggle() ? !b->Checked() : b->Checked()));
}

void PlayerPanel::Teardown() {
  buttons_.DestroyAll();
  // The holds end with the window, so a later one does not start with controls locked.
  lock_.Clear();
  aviDialogShown_ = editDialogShown_ = false;
  backBuffer_.Reset();
  background_.Reset();
  panelRect_ = {};
  labelBrush_.Reset();
  formControlBrush_.Reset();
  pointerCaptured_ = false;
  startTime_ = endTime_ = RecTime{};
}

}  // namespace varnel
