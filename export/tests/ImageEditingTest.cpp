// Editing the picture shown alone: edits add up on the display, the history
// steps back and forth, and the end brings back the picture as it was.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "ExportTestSupport.h"
#include "export/ImageEditing.h"

namespace varnel {
namespace {

class ImageEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)test::TestApp();
    test::Picture picture = test::GreyPicture(352, 288, 100);
    for (int x = 0; x < 352; ++x) picture.pixels[(144 * 352 + x) * 4] = 200;  // a line to sharpen and blur
    test::ShowPicture(host.display, 1, picture);
    original = Pixels(1);
  }
  std::vector<uint8_t> Pixels(int camera) {
    BITMAPINFO info{};
    std::vector<uint8_t> pixels(host.display.Cameras().Slot(camera).pixels.Capacity());
    host.display.Cameras().GetPicture(camera, info, pixels.data(), pixels.size());
    pixels.resize(*PictureBytes(info));
    return pixels;
  }
  uint8_t Blue(int camera) { return Pixels(camera)[0]; }

  test::DisplayHost host{704, 576, 1};
  ImageEditing editing{host.display};
  std::vector<uint8_t> original;
};

TEST_F(ImageEditingTest, EditsAddUpAndTheHistoryStepsThroughThem) {
  editing.Begin(1);
  using C = ImageEditCommand;
  struct Step {
    C command;
    bool changes;
    uint8_t blue;  // of the first pixel afterwards
    size_t steps;
  };
  const Step steps[] = {
      {C::Brighter, true, 102, 1}, {C::Brighter, true, 104, 2},   {C::Brighter, true, 106, 3},
      {C::Undo, true, 104, 2},     {C::Undo, true, 102, 1},       {C::Redo, true, 104, 2},
      {C::Darker, true, 102, 3},   {C::Redo, false, 102, 3},  // the new edit dropped what was undone
      {C::Undo, true, 104, 2},     {C::Undo, true, 102, 1},       {C::Undo, true, 100, 0},
      {C::Undo, false, 100, 0},    {C::ContrastUp, true, 100, 1},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(editing.Apply(s.command), s.changes) << int(s.command);
    EXPECT_EQ(Blue(1), s.blue) << "after " << int(s.command);
    EXPECT_EQ(editing.Steps(), s.steps);
  }
  EXPECT_EQ(editing.LastBrightnessStep(), -2);
  EXPECT_EQ(editing.LastContrastStep(), 2);
}

TEST_F(ImageEditingTest, ASlidersMovesInARowAreOneStepOfTheHistory) {
  editing.Begin(1);
  using C = ImageEditCommand;
  auto gamma = [](int hundredths) { return LevelsSetting{0, 255, hundredths}.Packed(); };
  struct Step {
    C command;
    int32_t value;
    bool changes;
    uint8_t blue;  // of the first pixel afterwards (100 before any edit)
    size_t steps;
  };
  // 255 x (v / 255)^(1 / gamma): 100 -> 160 at gamma 2, 202 at gamma 4;
  // stacked on the gamma 2 picture, gamma 4 would give 226.
  const Step steps[] = {
      {C::Levels, gamma(200), true, 160, 1},  {C::Levels, gamma(400), true, 202, 1}, {C::Brighter, 0, true, 204, 2},
      {C::Levels, gamma(200), true, 228, 3},  // a new run of moves, on top of the others
      {C::Levels, gamma(100), true, 204, 2},  // back to neutral: its step goes
      {C::Levels, gamma(100), false, 204, 2}, {C::SharpenBy, 0, false, 204, 2},      {C::Undo, 0, true, 202, 1},
      {C::Levels, gamma(200), true, 160, 1},  // the step shown last is the slider's again
  };
  for (const Step& s : steps) {
    EXPECT_EQ(editing.Apply(s.command, s.value), s.changes) << int(s.command) << " " << s.value;
    EXPECT_EQ(Blue(1), s.blue) << "after " << int(s.command) << " " << s.value;
    EXPECT_EQ(editing.Steps(), s.steps);
  }
  EXPECT_FALSE(editing.CanRedo()) << "the slider's move was a new edit";
  EXPECT_EQ(editing.AppliedSteps(), (std::vector<ImageEditStep>{{C::Levels, gamma(200)}}));
  EXPECT_EQ(editing.LastStep(), (ImageEditStep{C::Levels, gamma(200)}));
}

TEST_F(ImageEditingTest, EndingRestoresThePictureExactly) {
  editing.Begin(1);
  for (auto c : {ImageEditCommand::Sharpen, ImageEditCommand::Blur, ImageEditCommand::Brighter,
                 ImageEditCommand::ContrastDown, ImageEditCommand::Sharpen})
    editing.Apply(c);
  EXPECT_NE(Pixels(1), original);
  // Undoing and then editing again gives the history a new branch, and the end must still find its
  // way back to the start.
  editing.Undo();
  editing.Apply(ImageEditCommand::Blur);
  editing.End();
  EXPECT_FALSE(editing.IsEditing());
  // A blur can't be calculated backwards, so an exact match needs the earlier pixels and not a
  // series of opposite edits.
  EXPECT_EQ(Pixels(1), original);
  EXPECT_FALSE(editing.Apply(ImageEditCommand::Brighter)) << "nothing is being edited";
  EXPECT_EQ(Pixels(1), original);
}

TEST_F(ImageEditingTest, UndoRedoMatchesTheEditsMadeOneByOne) {
  editing.Begin(1);
  editing.Apply(ImageEditCommand::Sharpen);
  editing.Apply(ImageEditCommand::Blur);
  const auto afterTwo = Pixels(1);
  editing.Apply(ImageEditCommand::Sharpen);
  const auto afterThree = Pixels(1);
  editing.Undo();
  // The comparison covers every byte, so a step back has to give exactly the pixels that were
  // there, not a close result.
  EXPECT_EQ(Pixels(1), afterTwo);
  editing.Redo();
  EXPECT_EQ(Pixels(1), afterThree);
}

TEST_F(ImageEditingTest, TheRestoreGoesToTheCameraTheEditBeganOn) {
  // Another camera's picture shown meanwhile is left alone.
  test::ShowPicture(host.display, 2, test::GreyPicture(352, 288, 30));
  editing.Begin(1);
  editing.Apply(ImageEditCommand::Darker);
  const auto other = Pixels(2);
  editing.End();
  // Camera 2 was stored last, but the restore follows the camera given to Begin and leaves the
  // other picture as it is.
  EXPECT_EQ(Pixels(1), original);
  EXPECT_EQ(Pixels(2), other);
  // A negative camera means none is shown alone: editing doesn't begin, and edits are turned down.
  editing.Begin(-1);
  EXPECT_FALSE(editing.IsEditing());
  EXPECT_FALSE(editing.Apply(ImageEditCommand::Brighter));
}

TEST_F(ImageEditingTest, APictureBeyondTheFirstBufferSizesIsEdited) {
  // 1280 x 720 at 32 bits: more than a slot and the work buffer first hold.
  test::ShowPicture(host.display, 3, test::GreyPicture(1280, 720, 100));
  const auto shown = Pixels(3);
  ASSERT_EQ(shown.size(), size_t{1280} * 720 * 4);
  editing.Begin(3);
  ASSERT_TRUE(editing.IsEditing());
  EXPECT_TRUE(editing.Apply(ImageEditCommand::Brighter));
  EXPECT_EQ(Blue(3), 102);
  EXPECT_EQ(Pixels(3)[shown.size() - 4], 102) << "the last pixel is edited too";
  editing.End();
  EXPECT_EQ(Pixels(3), shown);
}

}  // namespace
}  // namespace varnel
