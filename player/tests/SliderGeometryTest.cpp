#include "player/SliderGeometry.h"

#include <gtest/gtest.h>

namespace varnel {
namespace {

TEST(SliderGeometry, ThumbCentredOnThePointerWithinTheTrack) {
  const RECT track{100, 10, 500, 30};
  struct Case {
    int32_t thumbWidth;
    int32_t x;
    ThumbPlacement expected;
  };
  const Case cases[] = {
      {20, 105, {100, 120, 100}},  // near the left end: the thumb at the start, no fill
      {20, 300, {290, 310, 300}},  // the middle: centred, filled to the pointer
      {20, 495, {480, 500, 480}},  // near the right end
      {21, 300, {290, 311, 300}},  // an odd width: whole, its extra pixel right of the pointer
      {20, -5, {200, 220, 200}},   // left of the window: the thumb stays, filled to its left edge
      {20, 4096, {200, 220, 200}},
  };
  for (const Case& c : cases) {
    const RECT thumb{200, 10, 200 + c.thumbWidth, 30};
    const ThumbPlacement p = PlaceThumbOnTrack(track, thumb, c.x);
    EXPECT_EQ(p.left, c.expected.left) << c.x;
    EXPECT_EQ(p.right, c.expected.right) << c.x;
    EXPECT_EQ(p.fillEnd, c.expected.fillEnd) << c.x;
  }
}

TEST(SliderGeometry, FractionStaysWithinTheTrack) {
  const RECT track{100, 10, 500, 30};
  EXPECT_DOUBLE_EQ(SliderFraction(track, 200), 0.25);
  EXPECT_DOUBLE_EQ(SliderFraction(track, 300), 0.5);
  EXPECT_DOUBLE_EQ(SliderFraction(track, 40), 0.0);
  EXPECT_DOUBLE_EQ(SliderFraction(track, 900), 1.0);
  EXPECT_EQ(SliderX(track, 3, 4), 400);
  EXPECT_EQ(SliderX(track, 9, 4), 500) << "a position past the end stays on the track";
  EXPECT_EQ(SliderX(track, 0, 0), 100);
}

}  // namespace
}  // namespace varnel
