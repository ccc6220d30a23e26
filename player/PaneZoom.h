#pragma once
#include <optional>

#include "display/DisplayManager.h"

namespace varnel {

// A closer look at one pane: a drag over its picture, or the wheel, enlarges
// a rectangle of it; the display draws that rectangle from the stored
// picture for every new picture of the camera, until the zoom ends. Holds
// the drag under way and the zoom in use; the regions are in the camera
// bitmap's coordinates (PictureZoom).
//
// Threads: user-interface thread only.
class PaneZoom {
 public:
  // Below this many picture pixels a side, a drag is a click and the wheel
  // enlarges no further.
  static constexpr int32_t kSmallestSide = 16;
  // Each notch of the wheel takes this share of the side away (or gives it back).
  static constexpr double kNotchScale = 0.8;

  explicit PaneZoom(DisplayManager& display) : display_(display) {}
  PaneZoom(const PaneZoom&) = delete;
  PaneZoom& operator=(const PaneZoom&) = delete;

  // The pointer on the display window, in its client coordinates.
  void Press(POINT p);
  // The pointer moved with the button held: the rectangle dragged is marked.
  void Move(POINT p);
  // The release of a press: true when it ended a drag that zoomed.
  bool Release(POINT p);
  // The press is forgotten (the capture went, a double click came).
  void CancelPress();
  // A turn of the wheel over p: positive enlarges about the point, negative
  // goes back out, to the whole picture at the end.
  void Wheel(POINT p, int32_t delta);

  // camera's cell shows region (cut to its picture); false, and nothing
  // zoomed, when no picture of camera is shown or too little of it remains.
  bool ZoomTo(int camera, const RECT& region);
  void End();
  bool Zoomed() const { return camera_ >= 0; }
  int Camera() const { return camera_; }
  const RECT& Region() const { return region_; }

 private:
  DisplayManager& display_;
  std::optional<PictureSpot> pressed_;
  POINT pressedAt_{};
  int camera_ = -1;
  RECT region_{};
};

}  // namespace varnel
