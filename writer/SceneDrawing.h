#pragma once
#include <cstdint>
#include <string_view>

#include "writer/RgbImage.h"

namespace varnel {

struct Rgb {
  uint8_t r, g, b;
};

// Filled rectangle, clipped to the picture.
void FillRect(RgbImage& image, int x, int y, int w, int h, Rgb colour);

// Seven-segment text of digits, ':', '-' and ' ' drawn with filled rectangles,
// digitHeight pixels tall; returns the width drawn. Other characters are gaps.
int DrawSegmentText(RgbImage& image, int x, int y, int digitHeight, std::string_view text, Rgb colour);
int SegmentTextWidth(int digitHeight, std::string_view text);

// Colour that tells camera c apart from its neighbours.
Rgb CameraColour(int camera);

// Colours of the scene's own text and the plates under it; the scene uses
// them nowhere else.
inline constexpr Rgb kTextPlate{16, 16, 16};
inline constexpr Rgb kNumberColour{255, 255, 255};
inline constexpr Rgb kClockColour{255, 255, 96};

// What one camera "sees" in its part of the picture: a gradient in the
// camera's colour, a bar that moves with every picture, the camera number
// (1-based, top right) and the time of day (across the middle) large enough
// to read at a glance, clear of where the display puts the camera's title
// (top left) and the picture's time (bottom band).
struct SceneRegion {
  int x, y, w, h;
};
void PaintCameraScene(RgbImage& image, SceneRegion region, int camera, uint32_t pictureNumber,
                      std::string_view timeText);

}  // namespace varnel
