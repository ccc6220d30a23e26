/*
 * Turns pointer positions on the track into seeks, and playback positions into a drawn thumb. A
 * press or drag goes through SeekTo, which moves the thumb at once, stores the target fraction
 * and, on the first move only, pauses the engine and starts a timer. FinishSeek then sends the
 * latest fraction to the engine and sets it going again. While dragging_ or seekPending_ is set,
 * ShowPosition draws nothing, so playback cannot pull the thumb away from the pointer.
 */
#include "player/PlayerSlider.h"

#include <algorithm>

#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Window.h"
#include "player/PlayerMessages.h"
#include "player/SkinRects.h"
#include "player/SliderGeometry.h"
#include "skin/SkinApi.h"
#include "skin/SkinResourceId.h"

namespace varnel {
namespace {

void DrawSkinBitmap(HDC dc, SkinResourceId id, const RECT& at, int32_t width) {
  OwnedBitmap bitmap(SMAPI_GetResourceBitmapHandle(id));
  // A fill that ends at or before its own left edge has no width and is skipped.
  if (!bitmap || width <= 0) return;
  MemoryDc source;
  SelectedObject<HBITMAP> selected(source, bitmap.Get());
  BitBlt(dc, at.left, at.top, width, RectHeight(at), source, 0, 0, SRCCOPY);
}

}  // namespace

void PlayerSlider::PlaceThumb(HDC dc, int32_t x) {
  ImageButton* thumb = panel_.Button(button::kSlideThumb);
  if (!thumb || !dc) return;
  const RECT track = SkinRectOf(skinid::kSliderTrack);
  const RECT fill = SkinRectOf(skinid::kSliderFill);
  const ThumbPlacement placed = PlaceThumbOnTrack(track, thumb->Rect(), x);
  RECT moved = thumb->Rect();
  moved.left = placed.left;
  moved.right = placed.right;
  thumb->SetRect(moved);
  const RECT background = SkinRectOf(skinid::kSliderBackground);
  // Painted back to front: the background wipes the thumb's old place, the fill covers it up to
  // the new one, and the thumb goes on top.
  DrawSkinBitmap(dc, skinid::kSliderBackground, background, RectWidth(background));
  DrawSkinBitmap(dc, skinid::kSliderFill, fill, placed.fillEnd - fill.left);
  thumb->Paint(dc);
}

void PlayerSlider::PressAt(int32_t x, int32_t y) {
  const ImageButton* thumb = panel_.Button(button::kSlideThumb);
  if (thumb && thumb->Enabled() && PtInRect(SkinRectOf(skinid::kSliderTrack), POINT{x, y})) SeekTo(x);
}

void PlayerSlider::SeekTo(int32_t x) {
  // A drag may leave the track on either side: the thumb and the seek stop at its ends.
  const RECT track = SkinRectOf(skinid::kSliderTrack);
  x = std::clamp(x, track.left, track.right);
  panel_.DrawOnBuffer([&](HDC dc) { PlaceThumb(dc, x); });
  panel_.CopyToWindow(SkinRectOf(skinid::kSliderBackground));
  seekFraction_ = SliderFraction(track, x);
  if (seekPending_) return;  // the pause under way takes the latest position
  // Pause, let the engine settle, then seek and go on as before; the window
  // stays responsive meanwhile and moves that arrive join this seek.
  seekPending_ = true;
  // Read before the pause below and only on the first move; a later move would find Pause here and
  // lose the mode to go back to.
  resumeMode_ = engine_.GetPlayMode();
  engine_.SetPlayMode(PlayMode::Pause);
  SetTimer(panel_.Window(), kSeekTimerId, kSeekSettleMs, nullptr);
}

void PlayerSlider::FinishSeek() {
  KillTimer(panel_.Window(), kSeekTimerId);
  // A timer message already queued when CancelSeek ran finds nothing pending and must not seek.
  if (!seekPending_) return;
  seekPending_ = false;
  engine_.RequestSliderSeek(seekFraction_);
  display_.ClearPictures(1);
  if (IsIdleMode(resumeMode_)) {
    // An idle mode is not resumed but replaced by a step, backward from the right half: 0.8 steps
    // backward, 0.5 and 0.2 forward.
    engine_.SetPlayMode(seekFraction_ > 0.5 ? PlayMode::StepBackward : PlayMode::StepForward);
  } else {
    engine_.SetPlayMode(resumeMode_);
  }
}

void PlayerSlider::CancelSeek() {
  KillTimer(panel_.Window(), kSeekTimerId);
  seekPending_ = false;
}

bool PlayerSlider::ThumbHeld() const {
  const ImageButton* thumb = panel_.Button(button::kSlideThumb);
  return thumb && thumb->State() == ButtonState::Pressed;
}

void PlayerSlider::BeginDrag() {
  if (dragging_) return;
  dragging_ = true;
  panel_.CapturePointer();
}

void PlayerSlider::ShowPosition(uint64_t position, uint64_t total) {
  if (dragging_ || seekPending_) return;
  const int32_t x = SliderX(SkinRectOf(skinid::kSliderTrack), position, total);
  panel_.DrawOnBuffer([&](HDC dc) { PlaceThumb(dc, x); });
  panel_.CopyToWindow(SkinRectOf(skinid::kSliderBackground));
}

void PlayerSlider::Teardown() {
  seekPending_ = false;
  dragging_ = false;
}

}  // namespace varnel
