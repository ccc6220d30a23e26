// The slider (press, drag, the thumb moved by playback) and the audio controls.
#include <algorithm>
#include <cstring>

#include "platform/File.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Window.h"
#include "player/PlayerForm.h"
#include "player/PlayerMessages.h"
#include "player/PlayerScreenView.h"
#include "player/SliderGeometry.h"
#include "player/StepTables.h"
#include "records/FrameHeader.h"
#include "player/SkinRects.h"
#include "skin/SkinApi.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

void DrawSkinBitmap(HDC dc, SkinResourceId id, const RECT& at, int32_t width) {
  OwnedBitmap bitmap(SMAPI_GetResourceBitmapHandle(id));
  if (!bitmap || width <= 0) return;
  MemoryDc source;
  SelectedObject<HBITMAP> selected(source, bitmap.Get());
  BitBlt(dc, at.left, at.top, width, RectHeight(at), source, 0, 0, SRCCOPY);
}

constexpr uint32_t kAudioControls[] = {control::kAudioOn, control::kSkipList, control::kChannel1,
                                       control::kChannel1 + 1, control::kChannel1 + 2, control::kChannel4};

}  // namespace

void PlayerScreenView::PlaceThumb(HDC dc, int32_t x) {
  ImageButton* thumb = buttons_.Button(button::kSlideThumb);
  if (!thumb || !dc) return;
  const RECT track = SkinRectOf(skinid::kSliderTrack);
  const RECT fill = SkinRectOf(skinid::kSliderFill);
  const ThumbPlacement placed = PlaceThumbOnTrack(track, thumb->rect, x);
  thumb->rect.left = placed.left;
  thumb->rect.right = placed.right;
  const RECT background = SkinRectOf(skinid::kSliderBackground);
  DrawSkinBitmap(dc, skinid::kSliderBackground, background, RectWidth(background));
  DrawSkinBitmap(dc, skinid::kSliderFill, fill, placed.fillEnd - fill.left);
  thumb->Paint(dc);
}

void PlayerScreenView::SeekToSliderPosition(int32_t x) {
  // A drag may leave the track on either side: the thumb and the seek stop at its ends.
  const RECT track = SkinRectOf(skinid::kSliderTrack);
  x = std::clamp(x, track.left, track.right);
  {
    MemoryDc dc;
    SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
    PlaceThumb(dc, x);
  }
  CopyToWindow(SkinRectOf(skinid::kSliderBackground));
  seekFraction_ = SliderFraction(track, x);
  if (seekPending_) return;  // the pause under way takes the latest position
  // Pause, let the engine settle, then seek and go on as before; the window
  // stays responsive meanwhile and moves that arrive join this seek.
  seekPending_ = true;
  seekResumeMode_ = engine_.GetPlayMode();
  engine_.SetPlayMode(PlayMode::Pause);
  SetTimer(hwnd_, kSeekTimerId, kSeekSettleMs, nullptr);
}

void PlayerScreenView::FinishSeek() {
  KillTimer(hwnd_, kSeekTimerId);
  if (!seekPending_) return;
  seekPending_ = false;
  engine_.RequestSliderSeek(seekFraction_);
  display_.ClearPictures(1);
  const PlayMode m = seekResumeMode_;
  if (IsIdleMode(m)) {
    engine_.SetPlayMode(seekFraction_ > 0.5 ? PlayMode::StepBackward : PlayMode::StepForward);
  } else {
    engine_.SetPlayMode(m);
  }
}

void PlayerScreenView::OnLeftButtonDown(int32_t x, int32_t y) {
  if (!panelBackBuffer_) return;
  // The panel's keys after a form control had them; the toolkit's control
  // took the focus itself, unseen by GetFocus, so it is given back each time.
  SetFocus(hwnd_);
  if (view_.mouseCaptured == 0) {
    view_.mouseCaptured = 1;
    SetCapture(hwnd_);
  }
  const ImageButton* thumb = buttons_.Button(button::kSlideThumb);
  if (!opening_.load() && thumb && thumb->enabled && PtInRect(SkinRectOf(skinid::kSliderTrack), POINT{x, y}))
    SeekToSliderPosition(x);
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
  if (buttons_.List()) buttons_.List()->ListButtonDown(dc, kPointerLeft, x, y);
  // The thumb's press notice is posted, and the pointer's moves (even its
  // release) can be delivered before it: a quick drag would go unseen and the
  // late notice would start a drag with no button held. The drag starts here.
  if (!opening_.load() && ThumbHeld()) OnThumbPress();
}

bool PlayerScreenView::ThumbHeld() const {
  const ImageButton* thumb = buttons_.Button(button::kSlideThumb);
  return thumb && thumb->state == ButtonState::Pressed;
}

void PlayerScreenView::OnThumbPress() {
  if (view_.thumbDragging != 0) return;
  view_.thumbDragging = 1;
  if (view_.mouseCaptured == 0) {
    view_.mouseCaptured = 1;
    SetCapture(hwnd_);
  }
}

void PlayerScreenView::OnMouseMove(WPARAM keys, int32_t x, int32_t y) {
  if (!panelBackBuffer_) return;
  if ((keys & MK_LBUTTON) && view_.thumbDragging == 1) {
    if (!opening_.load()) SeekToSliderPosition(x);
    return;
  }
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
  if (buttons_.List()) buttons_.List()->ListMouseMove(dc, PointerButtonCodeFromKeys(keys), x, y);
}

void PlayerScreenView::OnLeftButtonUp(int32_t x, int32_t y) {
  if (!panelBackBuffer_) return;
  if (view_.mouseCaptured == 1) {
    view_.mouseCaptured = 0;
    ReleaseCapture();
    if (view_.thumbDragging == 1) view_.thumbDragging = 0;
  }
  MemoryDc dc;
  SelectedObject<HBITMAP> selected(dc, panelBackBuffer_.Get());
  if (buttons_.List()) buttons_.List()->ListButtonUp(dc, kPointerLeft, x, y);
}

void PlayerScreenView::OnAudioCommand(uint32_t id, uint16_t code) {
  PlaybackSettings& settings = engine_.Settings();
  if (id == control::kAudioOn && code == BN_CLICKED) {
    const auto state = SendDlgItemMessage(hwnd_, control::kAudioOn, BM_GETCHECK, 0, 0);
    if (state == BST_CHECKED) {
      view_.audioOn = 1;
      if (view_.audioRadiosUnset == 1) {
        view_.audioRadiosUnset = 0;
        CheckDlgButton(hwnd_, control::kChannel1, BST_CHECKED);
        view_.audioChannel = 0;
        settings.audioChannel.store(0);
      }
      SelectDivision(0, SingleCamera(view_.currentCamera < 0 ? 0 : view_.currentCamera));
      SetAudioMode(true);
      settings.audioOn.store(1);
    } else if (state == BST_UNCHECKED) {
      view_.audioOn = 0;
      settings.audioOn.store(0);
      for (uint32_t c = control::kChannel1; c <= control::kChannel4; ++c) SetItemEnabled(c, false);
      SetAudioMode(false);
      SelectDivision(0, SingleCamera(view_.currentCamera < 0 ? 0 : view_.currentCamera));
    }
    return;
  }
  if (id >= control::kChannel1 && id <= control::kChannel4) {
    view_.audioChannel = static_cast<int32_t>(id - control::kChannel1);
    settings.audioChannel.store(view_.audioChannel);
    return;
  }
  if (id == control::kSkipList && code == CBN_SELCHANGE) {
    const auto selected = SendDlgItemMessage(hwnd_, control::kSkipList, CB_GETCURSEL, 0, 0);
    settings.audioSkipIndex.store(selected == CB_ERR ? 0 : static_cast<int32_t>(selected));
  }
}

void PlayerScreenView::SetAudioMode(bool on) {
  SetButtonsEnabled({button::kDivision01, button::kDivision04, button::kDivision09, button::kDivision16,
                     button::kAviSave, button::kImageEdit, button::kRewind, button::kReversePlay,
                     button::kFastForward, button::kDelayUp, button::kDelayDown, button::kSpeedUp,
                     button::kSpeedDown},
                    !on);
  for (uint32_t id : {control::kSkipList, control::kChannel1, control::kChannel1 + 1, control::kChannel1 + 2,
                      control::kChannel4})
    SetItemEnabled(id, on);
  if (on) {
    SetWindowText(view_.delayLabel, kDelaySteps[kDefaultDelayIndex]);
    SetWindowText(view_.speedLabel, kSpeedSteps[kDefaultSpeedIndex]);
    view_.delayIndex = kDefaultDelayIndex;
    view_.speedIndex = kDefaultSpeedIndex;
    engine_.Settings().delayIndex.store(view_.delayIndex);
    engine_.Settings().speedIndex.store(view_.speedIndex);
  }
}

void PlayerScreenView::ResetAudioControls() {
  RunOnUi([this] {
    view_.audioOn = 0;
    engine_.Settings().audioOn.store(0);
    view_.audioRadiosUnset = 1;
    CheckDlgButton(hwnd_, control::kAudioOn, BST_UNCHECKED);
    for (uint32_t c = control::kChannel1; c <= control::kChannel4; ++c) {
      SetItemEnabled(c, false);
      CheckDlgButton(hwnd_, c, BST_UNCHECKED);
    }
    SelectDivision(0, SingleCamera(view_.currentCamera < 0 ? 0 : view_.currentCamera));
  });
}

void PlayerScreenView::EnableAudioControlsNow(bool enabled) {
  if (!view_.fileHasAudio) return;
  for (uint32_t id : kAudioControls) SetItemEnabled(id, enabled);
}

void PlayerScreenView::CheckFileAudio() {
  // The first record's header, where the opened set starts.
  const PlaybackState& s = engine_.State();
  uint8_t header[sizeof(FrameHeader)] = {};
  bool read = false;
  if (s.set.fileCount > 0) {
    Result<File> file = File::Open(s.set.files[0].path, true, false);
    read = file && file->Seek(s.currentFirst, SeekOrigin::Begin) &&
           file->Read(header, sizeof header) == static_cast<long>(sizeof header);
  }
  uint32_t audioInfo = 0;
  std::memcpy(&audioInfo, header + offsetof(FrameHeader, audioInfo), sizeof audioInfo);
  if (read && (audioInfo & 0xFF) != 0) {
    view_.fileHasAudio = 1;
    return;
  }
  ShowSoundless();
}

void PlayerScreenView::ShowSoundless() {
  // Whatever the recording before had: no sound mode to be switched on.
  view_.fileHasAudio = 0;
  view_.audioOn = 0;
  engine_.Settings().audioOn.store(0);
  CheckDlgButton(hwnd_, control::kAudioOn, BST_UNCHECKED);
  for (uint32_t id : kAudioControls) SetItemEnabled(id, false);
}

}  // namespace varnel
