/*
 * Holds the pixel geometry of the default skin as code and hands it out as one SkinLayout. Build
 * sets the window sizes, lets the Add functions append buttons and plain rectangles to the
 * layout's lists, and names the areas that stay keyed. DefaultLayout runs it once and returns the
 * same object from then on. Panel entries use panel coordinates, while dialog buttons, dialog
 * lists and clock cells count from the corner of their own window or image. Several groups compute
 * ids by adding an index to the first id, so those ids must stay consecutive.
 */
#include "tools/skin/SkinLayout.h"

namespace varnel::skingen {
namespace {

using namespace skinid;

// Panel grid. The display is 672 x 504: 4:3 and divisible by 12, so one,
// four, nine and sixteen panes all get cells of whole pixels. The right
// column keeps (684, 304) .. (1028, 544) free for the floating dialogs.
constexpr int kPanelWidth = 1032;
constexpr int kPanelHeight = 676;
// The column is 323 pixels wide, exactly eight camera buttons of 36 with seven gaps of 5.
constexpr int kColumnLeft = 694;  // right column content
constexpr int kColumnRight = 1017;
// Together with the dialog offset (684, 304) this size ends at (1028, 544), the corner of the free
// area and level with the bottom of the display.
constexpr int kDialogWidth = 344;
constexpr int kDialogHeight = 240;

void AddPanelButtons(SkinLayout& l) {
  // Appends one entry to the panel's list; twoFaces stays false unless a toggle or light asks for
  // a checked face.
  auto add = [&](SkinResourceId id, QString file, QRect r, FaceStyle s, Icon icon, QString caption,
                 bool twoFaces = false) {
    l.panelButtons.push_back({id, std::move(file), r, s, icon, std::move(caption), twoFaces});
  };
  // Header.
  add(kFileOpen, "file_open", Edges(848, 5, 934, 31), FaceStyle::Wide, Icon::Folder, "OPEN");
  add(kExit, "exit", Edges(942, 5, 1028, 31), FaceStyle::Wide, Icon::Power, "EXIT");

  // Transport row under the slider, each with its play-mode light above it.
  struct Transport {
    SkinResourceId id, light;
    const char* file;
    Icon icon;
    const char* caption;
  };
  const Transport transport[] = {
      {kFirstPosition, kIconFirstPosition, "first", Icon::First, "FIRST"},
      {kRewind, kIconRewind, "rewind", Icon::Rewind, "REWIND"},
      {kReversePlay, kIconReversePlay, "reverse", Icon::Reverse, "REVERSE"},
      {kPause, kIconPause, "pause", Icon::Pause, "PAUSE"},
      {kPlay, kIconPlay, "play", Icon::Play, "PLAY"},
      {kFastForward, kIconFastForward, "forward", Icon::FastForward, "FORWARD"},
      {kLastPosition, kIconLastPosition, "last", Icon::Last, "LAST"},
  };
  for (int i = 0; i < 7; ++i) {
    // Seven buttons of 72 with gaps of 10 run from 58 to 622, which centres the row on x = 340,
    // the middle of the display.
    const int x = 58 + i * 82;
    add(transport[i].id, transport[i].file, Edges(x, 603, x + 72, 653), FaceStyle::Transport, transport[i].icon,
        transport[i].caption);
  }
  for (int i = 0; i < 7; ++i) {
    const int x = 58 + i * 82;
    // Uses the same x as the button below and ends 4 pixels above it. The file name gets a prefix
    // so that it differs from the button's own, such as light_play beside play.
    add(transport[i].light, QString("light_") + transport[i].file, Edges(x, 594, x + 72, 599), FaceStyle::Indicator,
        Icon::None, "", true);
  }

  // Cameras: two rows of eight.
  for (int n = 1; n <= 16; ++n) {
    // Counts from zero for the grid: camera 10 gives column 1 and row 1, so its button starts at
    // (735, 91).
    const int col = (n - 1) % 8, row = (n - 1) / 8;
    const int x = kColumnLeft + col * 41, y = 60 + row * 31;
    // The number is padded to two digits in both the file name and the caption, so camera 1 is
    // camera_01.
    add(static_cast<SkinResourceId>(kCamera01 + n - 1), QString("camera_%1").arg(n, 2, 10, QChar('0')),
        Edges(x, y, x + 36, y + 26), FaceStyle::Camera, Icon::None, QString("%1").arg(n, 2, 10, QChar('0')), true);
  }
  // Divisions.
  const Icon grids[] = {Icon::Grid1, Icon::Grid4, Icon::Grid9, Icon::Grid16};
  const char* gridFiles[] = {"division_01", "division_04", "division_09", "division_16"};
  for (int i = 0; i < 4; ++i) {
    const int x = kColumnLeft + i * 52;
    // The index picks the id, file name and icon together, so the three sequences must keep the
    // same order.
    add(static_cast<SkinResourceId>(kDivision01 + i), gridFiles[i], Edges(x, 142, x + 46, 176), FaceStyle::Division,
        grids[i], "");
  }
  // Multilayer steps: hidden on this panel; they sit on plain background.
  add(kMultilayerDown, "multilayer_down", Edges(918, 146, 944, 172), FaceStyle::Step, Icon::Down, "");
  add(kMultilayerUp, "multilayer_up", Edges(990, 146, 1016, 172), FaceStyle::Step, Icon::Up, "");
  // Delay and speed steps around their value labels.
  add(kDelayDown, "delay_down", Edges(kColumnLeft, 202, kColumnLeft + 30, 230), FaceStyle::Step, Icon::Down, "");
  // The label lies between the two steps with 4 pixels free on either side: down ends at 724, the
  // label covers 728 to 780, and up starts at 784.
  add(kDelayUp, "delay_up", Edges(kColumnLeft + 90, 202, kColumnLeft + 120, 230), FaceStyle::Step, Icon::Up, "");
  add(kSpeedDown, "speed_down", Edges(kColumnRight - 120, 202, kColumnRight - 90, 230), FaceStyle::Step, Icon::Down,
      "");
  add(kSpeedUp, "speed_up", Edges(kColumnRight - 30, 202, kColumnRight, 230), FaceStyle::Step, Icon::Up, "");
  // Export toggles.
  add(kAviSave, "avi_save", Edges(kColumnLeft, 256, 851, 290), FaceStyle::Wide, Icon::Record, "AVI SAVE", true);
  add(kImageEdit, "image_edit", Edges(860, 256, kColumnRight, 290), FaceStyle::Wide, Icon::Tune, "IMAGE EDIT", true);
  // Slider thumb, keyed on pure red.
  add(kSlideThumb, "slider_thumb", Edges(12, 556, 26, 580), FaceStyle::Thumb, Icon::None, "");
}

void AddEditButtons(SkinLayout& l) {
  struct Tile {
    SkinResourceId id;
    const char* file;
    Icon icon;
    const char* caption;
  };
  const Tile tiles[12] = {
      {kEditBrightness, "edit_brighter", Icon::Sun, "BRIGHTER"},
      {kEditDark, "edit_darker", Icon::Moon, "DARKER"},
      {kEditContrastUp, "edit_contrast_up", Icon::ContrastUp, "CONTRAST +"},
      {kEditContrastDown, "edit_contrast_down", Icon::ContrastDown, "CONTRAST \u2212"},
      {kEditSharpness, "edit_sharpen", Icon::Sharpen, "SHARPEN"},
      {kEditBlur, "edit_blur", Icon::Blur, "BLUR"},
      {kEditUndo, "edit_undo", Icon::Undo, "UNDO"},
      {kEditRedo, "edit_redo", Icon::Redo, "REDO"},
      {kEditLeft, "edit_left", Icon::Left, "LEFT"},
      {kEditRight, "edit_right", Icon::Right, "RIGHT"},
      {kEditSave, "edit_save", Icon::Save, "SAVE JPEG"},
      {kEditPrint, "edit_print", Icon::Print, "PRINT"},
  };
  for (int i = 0; i < 12; ++i) {
    // Four tiles to a row: the seventh entry, i = 6, lands in column 2 and row 1 at (174, 104).
    // The last tile ends at (332, 230), inside the 344 x 240 dialog.
    const int x = 10 + (i % 4) * 82, y = 38 + (i / 4) * 66;
    l.editButtons.push_back({tiles[i].id, tiles[i].file, Edges(x, y, x + 76, y + 60), FaceStyle::Tile, tiles[i].icon,
                             tiles[i].caption, false});
  }
}

void AddAviButtons(SkinLayout& l) {
  // Two buttons of 154 pixels with 12 between them and 12 at either side fill the dialog's width.
  l.aviButtons.push_back(
      {kAviStart, "avi_start", Edges(12, 172, 166, 224), FaceStyle::Wide, Icon::Record, "START", false});
  l.aviButtons.push_back({kAviStop, "avi_stop", Edges(178, 172, 332, 224), FaceStyle::Wide, Icon::Stop, "STOP", false});
}

void AddRects(SkinLayout& l) {
  auto add = [&](SkinResourceId id, QRect r) { l.rects.push_back({id, r}); };
  add(kPanel, Edges(0, 0, kPanelWidth, kPanelHeight));
  add(kDisplay, Edges(4, 40, 676, 544));
  add(kVersionText, Edges(168, 9, 420, 27));
  add(kClockWindow, Edges(744, 12, 828, 24));
  // Clock cells in the clock image: two digits, colon, two, colon, two, marker.
  const int cellWidths[9] = {9, 9, 6, 9, 9, 6, 9, 9, 18};
  // The width of the cell just placed is added to x before i moves on. The first colon thus starts
  // at 18 and the marker at 66.
  for (int i = 0, x = 0; i < 9; x += cellWidths[i], ++i)
    add(static_cast<SkinResourceId>(kClockHourTens + i), Edges(x, 0, x + cellWidths[i], 12));

  // Slider: the thumb runs over the track; the fill is a thin bar inside it.
  add(kSliderBackground, Edges(4, 552, 676, 584));
  add(kSliderTrack, Edges(12, 552, 668, 584));
  // The bar is 6 pixels high and centred on y = 568, the middle of the track, and it has the
  // track's full width.
  add(kSliderFill, Edges(12, 565, 668, 571));

  add(kDelayLabel, Edges(kColumnLeft + 34, 205, kColumnLeft + 86, 227));
  add(kSpeedLabel, Edges(kColumnRight - 86, 205, kColumnRight - 34, 227));
  add(kMultilayerLabel, Edges(948, 149, 986, 169));

  // Recording information: start on the left, end on the right.
  for (int i = 0; i < 3; ++i) {
    // Three lines of 16 pixels each, without a gap; the third covers y 590 to 606.
    add(static_cast<SkinResourceId>(kStartTimeLabel + i), Edges(696, 558 + 16 * i, 848, 574 + 16 * i));
    add(static_cast<SkinResourceId>(kEndTimeLabel + i), Edges(864, 558 + 16 * i, 1016, 574 + 16 * i));
  }
  add(kInfoArea, Edges(4, 548, 1028, 612));

  // Audio controls of the form.
  add(kAudioOnCheck, Edges(694, 626, 782, 646));
  add(kSkipLabel, Edges(864, 626, 900, 646));
  add(kSkipList, Edges(902, 625, 962, 647));
  // Steps by 82 like the transport row, with radio areas of 72 x 20; the last ends at 1012, inside
  // the column.
  for (int i = 0; i < 4; ++i)
    add(static_cast<SkinResourceId>(kAudioChannel1 + i), Edges(694 + 82 * i, 650, 766 + 82 * i, 670));

  // Dialogs, in their own client coordinates.
  add(kEditDialog, Edges(0, 0, kDialogWidth, kDialogHeight));
  add(kAviDialog, Edges(0, 0, kDialogWidth, kDialogHeight));
  for (int i = 0; i < 3; ++i)
    add(static_cast<SkinResourceId>(kAviCameraList + i), Edges(150, 44 + 40 * i, 330, 66 + 40 * i));
}

SkinLayout Build() {
  SkinLayout l;
  l.panel = QSize(kPanelWidth, kPanelHeight);
  l.editDialog = QSize(kDialogWidth, kDialogHeight);
  l.aviDialog = QSize(kDialogWidth, kDialogHeight);
  l.dialogOffset = QPoint(684, 304);
  AddPanelButtons(l);
  AddEditButtons(l);
  AddAviButtons(l);
  AddRects(l);
  // Every id listed here has an entry in rects. A rectangle that is not listed, such as
  // kMultilayerLabel or the time labels, keeps the painted background.
  l.keyedRects = {kDisplay,  kClockWindow,   kDelayLabel,        kSpeedLabel,        kAudioOnCheck, kSkipLabel,
                  kSkipList, kAudioChannel1, kAudioChannel1 + 1, kAudioChannel1 + 2, kAudioChannel4};
  return l;
}

}  // namespace

// A linear search that returns the first match, or null when the id has no plain rectangle; the
// button lists are not searched. The pointer leads into the vector, so it is valid only while
// rects is unchanged.
const RectSpec* SkinLayout::FindRect(SkinResourceId id) const {
  for (const RectSpec& r : rects)
    if (r.id == id) return &r;
  return nullptr;
}

const SkinLayout& DefaultLayout() {
  // Built on the first call, which C++ makes safe across threads, and kept until the program ends,
  // so callers may hold the reference.
  static const SkinLayout layout = Build();
  return layout;
}

}  // namespace varnel::skingen
