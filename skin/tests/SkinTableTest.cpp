// The default skin carries every resource the player asks for, and its
// layout keeps the promises the player's windows rely on.
#include <gtest/gtest.h>

#include <QImage>

#include "skin/SkinLoader.h"
#include "tools/skin/BitmapImage.h"

namespace varnel {
namespace {

// Both ends of a range are included, so {{1, 3}, {7, 7}} gives 1, 2, 3, 7; a single id is written
// as a range onto itself.
std::vector<int> Ids(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> ids;
  for (auto [first, last] : ranges)
    for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// Built from width and height, so rectangles that merely touch do not intersect: left 0 with width
// 9 covers the pixels 0 to 8, and a neighbour may start at 9.
QRect Q(const SkinRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Loads the built-in skin once and shares it, read-only, among the tests.
class DefaultSkin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto loaded = SkinLoader::LoadBuiltIn();
    ASSERT_TRUE(loaded) << loaded.Failure().text;
    skin = *loaded;
  }
  // A missing rectangle is recorded as a failure and replaced by a default one, so the test goes
  // on to its other ids instead of reading an empty optional.
  static SkinRect RectOf(int id) {
    auto r = skin->Rect(static_cast<SkinResourceId>(id));
    EXPECT_TRUE(r) << "rect " << id;
    return r.value_or(SkinRect{});
  }
  static inline std::shared_ptr<const Skin> skin;
};

// Written out from the player's needs rather than taken from the loader's
// list, so that a gap in either shows.
TEST_F(DefaultSkin, CarriesEveryNamedResource) {
  // 48 is asked for only as a bitmap, so it is stepped over here.
  for (int id : Ids({{0, 9}, {11, 72}, {256, 268}, {512, 514}, {516, 525}}))
    if (id != 48) { EXPECT_TRUE(skin->Rect(id)) << "rect " << id; }
  for (int id : {0, 39, 40, 48, 256, 512}) EXPECT_TRUE(skin->Bitmap(id)) << "bitmap " << id;
  for (int id : Ids({{1, 9}, {11, 37}, {41, 47}, {70, 71}, {257, 268}, {513, 514}}))
    EXPECT_TRUE(skin->NormalFace(id)) << "face " << id;
  for (int id : Ids({{1, 2}, {13, 28}, {41, 47}})) EXPECT_TRUE(skin->CheckedFace(id)) << "checked face " << id;
  // Samples of the ids that have a normal face only; a checked face on one of them is as much an
  // error as a missing one above.
  for (int id : {3, 4, 5, 9, 29, 33, 37, 70, 257, 513}) EXPECT_FALSE(skin->CheckedFace(id)) << "push button " << id;
}

TEST_F(DefaultSkin, FacesHaveAllFourStatesAtTheirRectangleSize) {
  for (int id : Ids({{1, 9}, {11, 37}, {41, 47}, {70, 71}, {257, 268}, {513, 514}})) {
    const SkinRect r = RectOf(id);
    for (const SkinFace* face : {skin->NormalFace(id), skin->CheckedFace(id)}) {
      // Push buttons have no checked face. A missing normal face is skipped here too, since the
      // test above reports it.
      if (!face) continue;
      for (int s = 0; s < 4; ++s)
        EXPECT_EQ(ImageOfBitmap((*face)[s].Get()).size(), QSize(r.Width(), r.Height())) << id << " state " << s;
      // The faces 41 to 47 may look the same in states 0 and 1; for the others a hover that
      // changes nothing is an error.
      if (id < 41 || id > 47) {
        EXPECT_NE(ImageOfBitmap((*face)[0].Get()), ImageOfBitmap((*face)[1].Get()))
            << "hover looks like normal: " << id;
      }
    }
  }
  for (int id : {0, 39, 40, 256, 512}) EXPECT_EQ(ImageOfBitmap(skin->Bitmap(id)).size(), Q(RectOf(id)).size()) << id;
}

TEST_F(DefaultSkin, DisplayIsFourByThreeWithWholeCellsInEveryDivision) {
  const SkinRect d = RectOf(skinid::kDisplay);
  // Cross-multiplied to stay in whole numbers: 720 x 540 gives 2160 on both sides.
  EXPECT_EQ(d.Width() * 3, d.Height() * 4);
  // Taken together, both sides must be multiples of 12, the smallest number that 1, 2, 3 and 4 all
  // divide.
  for (int n : {1, 2, 3, 4}) {
    EXPECT_EQ(d.Width() % n, 0) << n << " columns";
    EXPECT_EQ(d.Height() % n, 0) << n << " rows";
  }
  EXPECT_TRUE(Q(RectOf(skinid::kPanel)).contains(Q(d)));
}

TEST_F(DefaultSkin, PanelFitsTheScreenAndDialogsCoverOnlyTheirFreeArea) {
  const SkinRect panel = RectOf(skinid::kPanel);
  EXPECT_EQ(panel.left, 0);
  EXPECT_EQ(panel.top, 0);
  EXPECT_LE(panel.Width(), 1280);
  EXPECT_LE(panel.Height(), 740);  // a 1280 x 800 screen less title bar and task bar
  for (int dialog : {skinid::kEditDialog, skinid::kAviDialog}) {
    const SkinRect size = RectOf(dialog);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    // A dialog's own rectangle starts at 0, 0 and gives only its size; this is its place on the
    // panel. With the largest panel allowed above, 1280 x 740, at most 596 x 436 is left for it.
    const QRect placed(684, 304, size.Width(), size.Height());
    EXPECT_TRUE(Q(panel).contains(placed));
    for (int id : Ids({{1, 9}, {11, 37}, {41, 47}, {58, 72}, {519, 525}}))
      EXPECT_FALSE(placed.intersects(Q(RectOf(id)))) << "dialog " << dialog << " covers " << id;
  }
}

TEST_F(DefaultSkin, PanelButtonsAndControlsLieInsideThePanelWithoutOverlapping) {
  const QRect panel = Q(RectOf(skinid::kPanel));
  const std::vector<int> ids = Ids({{1, 9}, {11, 36}, {41, 47}, {58, 62}, {64, 72}, {519, 525}});
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_TRUE(panel.contains(Q(RectOf(ids[i])))) << ids[i];
    // Starting at i + 1 compares each pair once and keeps a rectangle from being compared with
    // itself, which would count as an overlap.
    for (size_t k = i + 1; k < ids.size(); ++k)
      EXPECT_FALSE(Q(RectOf(ids[i])).intersects(Q(RectOf(ids[k])))) << ids[i] << " and " << ids[k];
  }
  // The thumb runs on the track, inside the slider background, with the fill.
  const QRect track = Q(RectOf(skinid::kSliderTrack)), background = Q(RectOf(skinid::kSliderBackground));
  const QRect thumb = Q(RectOf(skinid::kSlideThumb)), fill = Q(RectOf(skinid::kSliderFill));
  EXPECT_EQ(thumb.left(), track.left());
  EXPECT_TRUE(background.contains(track) && background.contains(thumb) && track.contains(fill));
  // The area redrawn after the slider and the recording times covers both.
  const QRect info = Q(RectOf(skinid::kInfoArea));
  EXPECT_TRUE(info.contains(background));
  // Relies on the ids from the start time's label to the end time being consecutive.
  for (int id = skinid::kStartTimeLabel; id <= skinid::kEndTime; ++id) EXPECT_TRUE(info.contains(Q(RectOf(id)))) << id;
  EXPECT_FALSE(info.intersects(Q(RectOf(skinid::kDisplay))));
}

TEST_F(DefaultSkin, PureBlueMarksExactlyTheWindowsOverThePanel) {
  const QImage panel = ImageOfBitmap(skin->Bitmap(skinid::kPanel));
  QRegion windows;
  for (int id : Ids({{58, 58}, {60, 62}, {519, 525}})) windows += Q(RectOf(id));
  for (int y = 0; y < panel.height(); ++y)
    for (int x = 0; x < panel.width(); ++x) {
      // The mask drops the alpha byte. The comparison works both ways: a blue pixel outside the
      // windows fails, and so does any other colour inside one. The assertion ends the test at the
      // first mismatch rather than reporting thousands of pixels.
      const bool blue = (panel.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
      ASSERT_EQ(blue, windows.contains(QPoint(x, y))) << "at " << x << ", " << y;
    }
}

TEST_F(DefaultSkin, ThumbIsDrawnOnPureRed) {
  const SkinFace& thumb = *skin->NormalFace(skinid::kSlideThumb);
  for (const OwnedBitmap& bitmap : thumb) {
    const QImage face = ImageOfBitmap(bitmap.Get());
    // Two opposite corners must show the bare background and the centre must not, which tells a
    // drawn thumb from a plain red image.
    EXPECT_EQ(face.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(face.pixel(face.width() - 1, face.height() - 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(face.pixel(face.width() / 2, face.height() / 2) & 0xFFFFFF, 0xFF0000u);
  }
}

TEST_F(DefaultSkin, ClockCellsTileTheClockImage) {
  // Each cell starts where the one before ends: the third runs from 18 to 24, and the last from 66
  // to 84, the full width of the clock window.
  const int widths[9] = {9, 9, 6, 9, 9, 6, 9, 9, 18};
  int x = 0;
  for (int i = 0; i < 9; ++i) {
    const SkinRect cell = RectOf(skinid::kClockHourTens + i);
    EXPECT_EQ(cell, (SkinRect{x, 0, x + widths[i], 12})) << "cell " << 49 + i;
    x += widths[i];
  }
  EXPECT_EQ(x, 84);
  EXPECT_EQ(RectOf(skinid::kClockWindow).Width(), 84);
  EXPECT_EQ(RectOf(skinid::kClockWindow).Height(), 12);
  const QImage strip = ImageOfBitmap(skin->Bitmap(skinid::kClockGlyphs));
  EXPECT_GE(strip.width(), 132);
  EXPECT_GE(strip.height(), 12);
  // Every glyph differs from every other.
  const int left[13] = {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 96, 114};
  // The last glyph starts at 114 and is 18 wide, which is where the minimum strip width of 132
  // comes from.
  const int width[13] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 18, 18};
  for (int a = 0; a < 13; ++a)
    for (int b = a + 1; b < 13; ++b)
      if (width[a] == width[b]) {
        // Only glyphs of equal width are compared, as images of different sizes are unequal
        // whatever they show.
        EXPECT_NE(strip.copy(left[a], 0, width[a], 12), strip.copy(left[b], 0, width[b], 12)) << a << " " << b;
      }
}

}  // namespace
}  // namespace varnel
