#pragma once
#include <QRect>
#include <QString>

#include <vector>

#include "skin/SkinResourceId.h"

namespace varnel::skingen {

// How a button's face is drawn.
enum class FaceStyle {
  Transport,  // icon above a small caption
  Camera,     // camera number
  Division,   // grid of panes
  Step,       // arrow only
  Wide,       // icon beside a caption
  Indicator,  // play-mode light
  Thumb,      // slider knob on the colour key
  Tile,       // dialog tile: icon above a caption
};

// clang-format off
enum class Icon {
  None, First, Rewind, Reverse, Pause, Play, FastForward, Last,
  Grid1, Grid4, Grid9, Grid16, Up, Down, Folder, Power, Record, Tune,
  Sun, Moon, ContrastUp, ContrastDown, Sharpen, Blur, Undo, Redo,
  Left, Right, Save, Print, Stop,
};
// clang-format on

struct ButtonSpec {
  SkinResourceId id;
  QString file;  // base name of its PNGs
  QRect rect;    // in the client coordinates of its window
  FaceStyle style;
  Icon icon;
  QString caption;
  bool twoFaces;  // toggle or indicator: also a checked face
};

// Plain rectangles (labels, cells, lists, form controls) in their window's coordinates.
struct RectSpec {
  SkinResourceId id;
  QRect rect;
};

// Everything the default skin places: the sizes of the panel and the two
// dialogs, where every button and control goes, and where the panel keeps
// pure blue for the windows that lie over it.
struct SkinLayout {
  QSize panel;
  QSize editDialog;
  QSize aviDialog;
  QPoint dialogOffset;  // where the player view puts its floating dialogs
  std::vector<ButtonSpec> panelButtons;
  std::vector<ButtonSpec> editButtons;
  std::vector<ButtonSpec> aviButtons;
  std::vector<RectSpec> rects;
  std::vector<SkinResourceId> keyedRects;  // painted pure blue on the panel

  const RectSpec* FindRect(SkinResourceId id) const;
};

const SkinLayout& DefaultLayout();

// Our own QRect from pixel edges (right and bottom exclusive).
inline QRect Edges(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

}  // namespace varnel::skingen
