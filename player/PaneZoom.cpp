/*
 * Turns drags and wheel turns over a camera's picture into a zoomed rectangle on the display.
 * Press, Move and Release follow a drag, and both Release and Wheel end in ZoomTo, which checks
 * the region and records it. One camera is zoomed at a time, with camera_ at -1 when there is
 * none.
 */
#include "player/PaneZoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace varnel {

void PaneZoom::Press(POINT p) {
  CancelPress();
  pressed_ = display_.SpotAt(p);
  // Kept beside the spot because Move marks the selection in window coordinates, while Release
  // computes the region from picture coordinates.
  pressedAt_ = p;
}

void PaneZoom::Move(POINT p) {
  if (!pressed_) return;
  const POINT a = pressedAt_;
  display_.MarkSelection(pressed_->camera,
                         {std::min(a.x, p.x), std::min(a.y, p.y), std::max(a.x, p.x), std::max(a.y, p.y)});
}

void PaneZoom::CancelPress() {
  // The exchange clears the press and tells whether there was one, so the mark is removed just
  // when a drag was under way.
  if (std::exchange(pressed_, std::nullopt)) display_.MarkSelection(-1, {});
}

bool PaneZoom::Release(POINT p) {
  // Copied first, since CancelPress empties pressed_.
  const std::optional<PictureSpot> from = pressed_;
  CancelPress();
  if (!from) return false;
  // A drag must end over the picture it began on.
  const std::optional<PictureSpot> to = display_.SpotAt(p);
  if (!to || to->camera != from->camera) return false;
  const POINT a = from->point, b = to->point;
  const RECT region{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (RectWidth(region) < kSmallestSide || RectHeight(region) < kSmallestSide) return false;
  return ZoomTo(from->camera, region);
}

void PaneZoom::Wheel(POINT p, int32_t delta) {
  const std::optional<PictureSpot> spot = display_.SpotAt(p);
  if (!spot || delta == 0) return;
  const RECT whole = display_.ShownPartOf(spot->camera);
  const RECT part = spot->camera == camera_ ? region_ : whole;
  // One notch in scales by 0.8, so a part 640 wide becomes 512; one notch out scales by 1 / 0.8 =
  // 1.25 and gives 640 again.
  const double scale = std::pow(kNotchScale, static_cast<double>(delta) / WHEEL_DELTA);
  const int32_t w = static_cast<int32_t>(std::lround(RectWidth(part) * scale));
  const int32_t h = static_cast<int32_t>(std::lround(RectHeight(part) * scale));
  if (w >= RectWidth(whole) || h >= RectHeight(whole)) {
    // Turning out over a pane that is not zoomed leaves another camera's zoom alone.
    if (spot->camera == camera_) End();
    return;
  }
  if (w < kSmallestSide || h < kSmallestSide) return;
  // The point under the pointer stays where it is in the pane.
  const POINT at = spot->point;
  // With the part from 0 to 640, the pointer at 320 and scale 0.8, left is 320 - 256 = 64: the new
  // part is 64 to 576 and 320 is still its middle.
  const int32_t left = at.x - static_cast<int32_t>(std::lround((at.x - part.left) * scale));
  const int32_t top = at.y - static_cast<int32_t>(std::lround((at.y - part.top) * scale));
  // The check above made w and h smaller than the whole, so the upper limit of clamp is not below
  // the lower one.
  const int32_t x = std::clamp(left, whole.left, whole.right - w), y = std::clamp(top, whole.top, whole.bottom - h);
  ZoomTo(spot->camera, {x, y, x + w, y + h});
}

bool PaneZoom::ZoomTo(int camera, const RECT& region) {
  if (!CameraSlots::ValidCamera(camera) || !display_.Cameras().HoldsPicture(camera)) {
    // A refused region also ends a zoom already in use, on whichever camera it is.
    End();
    return false;
  }
  BITMAPINFO info{};
  display_.Cameras().GetPicture(camera, info);
  const SIZE picture = CameraBitmapSize(info);
  const RECT cut = IntersectRect(region, {0, 0, picture.cx, picture.cy});
  if (RectWidth(cut) < kSmallestSide || RectHeight(cut) < kSmallestSide) {
    End();
    return false;
  }
  camera_ = camera;
  region_ = cut;
  display_.SetZoom(camera, cut);
  return true;
}

void PaneZoom::End() {
  CancelPress();
  if (camera_ < 0) return;
  camera_ = -1;
  region_ = {};
  display_.EndZoom();
}

}  // namespace varnel
