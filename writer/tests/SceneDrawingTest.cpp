#include <gtest/gtest.h>

#include "writer/SceneDrawing.h"

namespace varnel {
namespace {

bool IsSceneText(const uint8_t* p) {
  for (const Rgb c : {kTextPlate, kNumberColour, kClockColour})
    if (p[0] == c.r && p[1] == c.g && p[2] == c.b) return true;
  return false;
}

// The display draws each camera's title over the top left of its cell (up to
// two thirds of the width) and the picture's time over the bottom band (the
// whole width once it is widened to fit): the scene's own number and clock
// stay out of both, at every size a camera's part of a picture takes.
TEST(SceneDrawing, TheScenesTextKeepsClearOfTheTitleAndTimeOverlays) {
  const SceneRegion regions[] = {
      {0, 0, 720, 288}, {360, 144, 360, 144}, {0, 0, 352, 240}, {176, 0, 176, 120}, {0, 0, 360, 288}};
  for (const SceneRegion& r : regions) {
    for (const int camera : {0, 9, 15}) {
      RgbImage image(r.x + r.w, r.y + r.h);
      PaintCameraScene(image, r, camera, 7, "23:59:58");
      int text = 0;
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
          if (!IsSceneText(image.Pixel(x, y))) continue;
          ++text;
          const bool titleCorner = x - r.x < 2 * r.w / 3 && y - r.y < r.h / 3;
          const bool timeBand = y - r.y >= 7 * r.h / 10;
          ASSERT_FALSE(titleCorner || timeBand)
              << r.w << "x" << r.h << " camera " << camera << " at " << x - r.x << "," << y - r.y;
        }
      }
      EXPECT_GT(text, r.w * r.h / 50) << "the number and the clock are drawn, " << r.w << "x" << r.h;
    }
  }
}

}  // namespace
}  // namespace varnel
