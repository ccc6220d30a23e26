/*
 * Turns the editor dialog's buttons and sliders into edit requests for its owner, and sets the
 * sliders back from the owner's answer. OnInit builds the controls from the tables below, and
 * CommandOf looks up the same button table to translate a click. A slider move goes through
 * OnScroll, which corrects the black and white points, refreshes the labels and sends the setting.
 * ShowSliders is the way back: it shows the setting of the step it is given, or neutral values. No
 * setting is stored here; the slider positions are the state.
 */
#include "export/ImageEditDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/TextUnits.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageQueue.h"

namespace varnel {
namespace {

constexpr uint32_t kSliderStyle = WS_TABSTOP | WS_VISIBLE;
constexpr uint32_t kLabelStyle = SS_LEFT | WS_VISIBLE;

// Placed in OnInit; the template gives only their kind.
constexpr DialogItemTemplate kItems[] = {
    {kStaticClass, u"", ImageEditDlg::kLevelsLabel, kLabelStyle, {0, 0, 10, 10}},
    {kTrackbarClass, u"", ImageEditDlg::kGammaSlider, kSliderStyle, {0, 0, 10, 10}},
    {kTrackbarClass, u"", ImageEditDlg::kBlackSlider, kSliderStyle, {0, 0, 10, 10}},
    {kTrackbarClass, u"", ImageEditDlg::kWhiteSlider, kSliderStyle, {0, 0, 10, 10}},
    {kStaticClass, u"", ImageEditDlg::kSharpenLabel, kLabelStyle, {0, 0, 10, 10}},
    {kTrackbarClass, u"", ImageEditDlg::kSharpenSlider, kSliderStyle, {0, 0, 10, 10}},
};

// The skin's tiles fill its background: the sliders go in a strip below it.
constexpr int32_t kStripHeight = 84;

constexpr DialogTemplate kTemplate{WS_POPUP, u"", 200, 120, u"MS Sans Serif", 8, kItems};

// One skin button. Filters that can be applied again and again carry a repeat time; single actions
// and the buttons without a command carry 0.
struct EditButton {
  std::u16string_view name;
  uint32_t id;
  uint32_t repeatMs;
  ImageEditCommand command;  // 0: none
};

// "EDIT LEFT" and "EDIT RIGHT" stay without a command: stepping to another
// picture would make the edits belong to a picture the user did not edit.
constexpr EditButton kButtons[] = {
    {u"EDIT UNDO", 266, 0, ImageEditCommand::Undo},
    {u"EDIT REDO", 265, 0, ImageEditCommand::Redo},
    {u"EDIT BIGHTNESS", 258, 300, ImageEditCommand::Brighter},
    {u"EDIT DARK", 259, 300, ImageEditCommand::Darker},
    {u"EDIT SHARPNESS", 264, 300, ImageEditCommand::Sharpen},
    {u"EDIT BLUR", 257, 300, ImageEditCommand::Blur},
    {u"EDIT LEFT", 262, 0, ImageEditCommand{0}},
    {u"EDIT RIGHT", 263, 0, ImageEditCommand{0}},
    {u"EDIT CONTRAST UP", 260, 300, ImageEditCommand::ContrastUp},
    {u"EDIT CONTRAST DOWN", 261, 300, ImageEditCommand::ContrastDown},
    {u"EDIT SAVE", 267, 0, ImageEditCommand::Save},
    {u"EDIT PRINT", 268, 0, ImageEditCommand::Print},
};

// Where a slider goes in the dialog and the range it gets, both applied in OnInit.
struct SliderPlace {
  uint32_t id;
  RECT place;
  int first, last;
};

// Rows of the strip below the skin's 240 rows: gamma; black and white; sharpening.
constexpr SliderPlace kSliders[] = {
    {ImageEditDlg::kGammaSlider, {130, 248, 332, 270}, -100, 100},
    {ImageEditDlg::kBlackSlider, {130, 272, 228, 294}, 0, 254},
    {ImageEditDlg::kWhiteSlider, {234, 272, 332, 294}, 1, 255},
    {ImageEditDlg::kSharpenSlider, {130, 298, 332, 320}, 0, 300},
};
// As high as the two slider rows beside it (248 to 294), since its text has two lines.
constexpr RECT kLevelsLabelPlace{12, 248, 128, 294};
// The lowest row ends at 320, inside the 240 + 84 = 324 rows of skin and strip.
constexpr RECT kSharpenLabelPlace{12, 298, 128, 320};

}  // namespace

ImageEditDlg::ImageEditDlg() : SkinnedDialog(skinid::kEditDialog, kTemplate, kStripHeight) {}

// Gives 0 both for an unknown id and for a button without a command, so callers need only one test
// before they send anything.
int32_t ImageEditDlg::CommandOf(uint32_t id) {
  for (const EditButton& b : kButtons)
    if (b.id == id) return static_cast<int32_t>(b.command);
  return 0;
}

int ImageEditDlg::GammaHundredthsOf(int position) {
  // Fifty positions double or halve the gamma: 0 gives 100, 50 gives 200, -100 gives 25 and 100
  // gives 400.
  return static_cast<int>(std::lround(100.0 * std::exp2(std::clamp(position, -100, 100) / 50.0)));
}

int ImageEditDlg::GammaPositionOf(int gammaHundredths) {
  // The floor of 1 keeps the logarithm away from zero, and values beyond the slider end at its
  // limits. Rounding makes the way back inexact: 150 gives position 29, which reads as 149.
  return std::clamp(static_cast<int>(std::lround(50.0 * std::log2(std::max(gammaHundredths, 1) / 100.0))), -100, 100);
}

void ImageEditDlg::OnInit() {
  for (const EditButton& b : kButtons) AddButton(b.name, b.id, b.repeatMs);
  for (const SliderPlace& s : kSliders) {
    HWND slider = GetDlgItem(Window(), s.id);
    // The ranges must be in place before ShowSliders sets positions at the end of this method.
    SendMessage(slider, TBM_SETRANGEMIN, 0, s.first);
    SendMessage(slider, TBM_SETRANGEMAX, 0, s.last);
    MoveWindow(slider, s.place.left, s.place.top, RectWidth(s.place), RectHeight(s.place), false);
  }
  const std::pair<uint32_t, RECT> labels[] = {{kLevelsLabel, kLevelsLabelPlace}, {kSharpenLabel, kSharpenLabelPlace}};
  for (const auto& [id, place] : labels)
    MoveWindow(GetDlgItem(Window(), id), place.left, place.top, RectWidth(place), RectHeight(place), false);
  ShowSliders({});
}

int ImageEditDlg::Position(uint32_t slider) const {
  return static_cast<int>(SendDlgItemMessage(Window(), slider, TBM_GETPOS, 0, 0));
}

LevelsSetting ImageEditDlg::LevelsShown() const {
  // The order follows LevelsSetting's fields: black, white, gamma.
  return {Position(kBlackSlider), Position(kWhiteSlider), GammaHundredthsOf(Position(kGammaSlider))};
}

void ImageEditDlg::ShowLabels(const LevelsSetting& levels, int sharpenPercent) {
  char text[64];
  // The remainder is padded to two digits, so 105 hundredths read 1.05 and not 1.5.
  std::snprintf(text, sizeof text, "Gamma %d.%02d\nLevels %d-%d", levels.gammaHundredths / 100,
                levels.gammaHundredths % 100, levels.black, levels.white);
  SetDlgItemText(Window(), kLevelsLabel, ToUtf16(text));
  std::snprintf(text, sizeof text, "Sharpen %d%%", sharpenPercent);
  SetDlgItemText(Window(), kSharpenLabel, ToUtf16(text));
}

void ImageEditDlg::ShowSliders(const ImageEditStep& last) {
  // Without a window there are no controls to set; the owner may call this after the window could
  // not be made.
  if (!Window()) return;
  // A step of another kind, or the empty one, gives the defaults: levels 0 to 255 and gamma 1.00,
  // which is slider position 0.
  const LevelsSetting levels =
      last.command == ImageEditCommand::Levels ? LevelsSetting::FromPacked(last.value) : LevelsSetting{};
  const int sharpen = last.command == ImageEditCommand::SharpenBy ? last.value : 0;
  SendDlgItemMessage(Window(), kGammaSlider, TBM_SETPOS, 1, GammaPositionOf(levels.gammaHundredths));
  SendDlgItemMessage(Window(), kBlackSlider, TBM_SETPOS, 1, levels.black);
  SendDlgItemMessage(Window(), kWhiteSlider, TBM_SETPOS, 1, levels.white);
  SendDlgItemMessage(Window(), kSharpenSlider, TBM_SETPOS, 1, sharpen);
  ShowLabels(levels, sharpen);
}

void ImageEditDlg::OnButtonClick(uint32_t id) {
  if (const int32_t command = CommandOf(id)) PostMessage(Owner(), WM_IMAGE_EDIT_REQUEST, command, 0);
}

void ImageEditDlg::OnButtonRepeatEnd(uint32_t id) {
  // The last step of a held button, sent so that it is done when the press ends.
  if (const int32_t command = CommandOf(id)) SendMessage(Owner(), WM_IMAGE_EDIT_REQUEST, command, 0);
}

void ImageEditDlg::OnScroll(uint32_t id) {
  // Sent, so that the owner's answer (ShowSliders) comes before the next move of the thumb.
  if (id == kSharpenSlider) {
    const int percent = Position(kSharpenSlider);
    // The levels part is read back from its sliders, because both labels are written together.
    ShowLabels(LevelsShown(), percent);
    SendMessage(Owner(), WM_IMAGE_EDIT_REQUEST, static_cast<WPARAM>(ImageEditCommand::SharpenBy), percent);
    return;
  }
  LevelsSetting levels = LevelsShown();
  // The black point stays below the white one: the slider moved gives way.
  if (levels.black >= levels.white) {
    // With white at 100, black dragged to 120 goes back to 99; with black at 80, white dragged to
    // 50 goes to 81. The slider ranges (black up to 254, white from 1) keep the corrected value
    // within 0 to 255.
    if (id == kBlackSlider) levels.black = levels.white - 1;
    else levels.white = levels.black + 1;
    SendDlgItemMessage(Window(), id == kBlackSlider ? kBlackSlider : kWhiteSlider, TBM_SETPOS, 1,
                       id == kBlackSlider ? levels.black : levels.white);
  }
  ShowLabels(levels, Position(kSharpenSlider));
  // All three values travel in one number, so the owner gets the whole setting whichever of the
  // sliders moved.
  SendMessage(Owner(), WM_IMAGE_EDIT_REQUEST, static_cast<WPARAM>(ImageEditCommand::Levels), levels.Packed());
}

}  // namespace varnel
