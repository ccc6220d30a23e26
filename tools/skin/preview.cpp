// Renders the skin as the player would show it, for looking at: the panel
// with every button in each face, a panel as during playback, and both
// dialogs. Usage: varnel-skin-preview OUTPUT_FOLDER [SKIN_FOLDER]
#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

#include "skin/SkinLoader.h"
#include "tools/skin/BitmapImage.h"

using namespace varnel;

namespace {

// A panel button to draw, with a note whether the skin holds a checked face for it.
struct Button {
  SkinResourceId id;
  bool twoFaces;
};

// Collects the drawable buttons by probing the skin over a fixed id range instead of reading the
// layout, so a skin from a folder is shown with what it really contains. Ids in the skipped ranges
// or without a normal face are left out. The ascending order is also the drawing order.
std::vector<Button> PanelButtons(const Skin& skin) {
  std::vector<Button> out;
  for (int id = 1; id <= 71; ++id) {
    if (id == 10 || (id >= 38 && id <= 40) || (id >= 48 && id <= 69)) continue;
    if (!skin.NormalFace(static_cast<SkinResourceId>(id))) continue;
    out.push_back({static_cast<SkinResourceId>(id), skin.CheckedFace(static_cast<SkinResourceId>(id)) != nullptr});
  }
  return out;
}

// Draws one face at the place the skin gives it. A missing face or rectangle draws nothing, so
// asking for the checked face of a button that has none leaves a hole; callers must check twoFaces
// first.
void DrawFace(QPainter& p, const Skin& skin, SkinResourceId id, int state, bool checked) {
  const SkinFace* face = checked ? skin.CheckedFace(id) : skin.NormalFace(id);
  const auto rect = skin.Rect(id);
  if (!face || !rect) return;
  QImage img = ImageOfBitmap((*face)[state].Get());
  // A state without a picture of its own falls back to the normal one at index 0.
  if (img.isNull()) img = ImageOfBitmap((*face)[0].Get());
  if (id == skinid::kSlideThumb) {
    // Colour key, as the view draws the thumb.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Pure red becomes fully transparent. The mask ignores alpha in the comparison, and the
    // conversion before it provides the alpha channel that the zero pixel needs.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF0000) img.setPixel(x, y, 0);
  }
  p.drawImage(rect->left, rect->top, img);
}

// Stand-ins for the windows over the panel's blue areas.
void DrawWindows(QPainter& p, const Skin& skin) {
  const SkinRect d = *skin.Rect(skinid::kDisplay);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Sixteen equal panes; with the default layout's display of 672 x 504 each is 168 x 126.
      const int w = d.Width() / 4, h = d.Height() / 4;
      QRect cell(d.left + c * w, d.top + r * h, w, h);
      p.fillRect(cell, QColor(64, 64, 64));
      p.setPen(QPen(Qt::white, 2));
      // Moved in by one pixel, so that the 2-pixel pen stays inside the cell and neighbouring
      // frames do not overlap.
      p.drawRect(cell.adjusted(1, 1, -1, -1));
      p.setPen(Qt::white);
      p.setFont(QFont("DejaVu Sans Mono", 9));
      p.drawText(cell.adjusted(6, 4, 0, 0), QString("CAM %1").arg(r * 4 + c + 1, 2, 10, QChar('0')));
    }
  const QImage glyphs = ImageOfBitmap(skin.Bitmap(skinid::kClockGlyphs));
  const SkinRect clock = *skin.Rect(skinid::kClockWindow);
  // Source offsets in the glyph strip: a digit d is at 9 * d, the colon at 90 and the morning
  // marker at 96. The clock therefore reads 09:05:07 AM.
  const int glyphX[9] = {0, 81, 90, 0, 45, 90, 0, 63, 96};
  const int glyphW[9] = {9, 9, 6, 9, 9, 6, 9, 9, 18};
  for (int i = 0; i < 9; ++i) {
    const SkinRect cell = *skin.Rect(static_cast<SkinResourceId>(skinid::kClockHourTens + i));
    // The cells count from the clock window's corner, so its position is added: in the default
    // layout the first colon goes to 744 + 18 = 762.
    p.drawImage(clock.left + cell.left, clock.top + cell.top, glyphs, glyphX[i], 0, glyphW[i], 12);
  }
  // Fills the rectangle with black before writing, which covers the blue key colour that the panel
  // has under these controls.
  auto label = [&](SkinResourceId id, const QString& text, bool centred) {
    const SkinRect r = *skin.Rect(id);
    QRect q(r.left, r.top, r.Width(), r.Height());
    p.fillRect(q, Qt::black);
    p.setPen(Qt::white);
    p.setFont(QFont("DejaVu Sans", 9));
    // The bar binds tighter than the conditional, so the second choice is the whole combination of
    // vertical centre and left.
    p.drawText(q, (centred ? Qt::AlignCenter : Qt::AlignVCenter | Qt::AlignLeft), text);
  };
  label(skinid::kDelayLabel, " 1", true);
  label(skinid::kSpeedLabel, "  1", true);
  label(skinid::kAudioOnCheck, "\u2610 Audio ON", false);
  label(skinid::kSkipLabel, "Skip", true);
  label(skinid::kSkipList, " 00  \u25be", false);
  for (int i = 0; i < 4; ++i)
    label(static_cast<SkinResourceId>(skinid::kAudioChannel1 + i),
          QString("\u25cb CH %1").arg(i + 1, 2, 10, QChar('0')), false);
  // Six lines for six consecutive ids from kStartTimeLabel on: three for the start, then three for
  // the end. The colours below go by the same index.
  const char* info[6] = {"START TIME", "DATE : 2007/03/05", "TIME : 14:07:09",
                         "END TIME",   "DATE : 2007/03/05", "TIME : 14:10:09"};
  const QColor colours[6] = {QColor(0, 252, 255), QColor(211, 211, 211), QColor(211, 211, 211),
                             QColor(0, 252, 36),  QColor(211, 211, 211), QColor(211, 211, 211)};
  QFont mono("DejaVu Sans Mono");
  // Sized in pixels rather than points, so the text fits its line whatever resolution the platform
  // reports.
  mono.setPixelSize(12);
  for (int i = 0; i < 6; ++i) {
    const SkinRect r = *skin.Rect(static_cast<SkinResourceId>(skinid::kStartTimeLabel + i));
    p.setFont(mono);
    p.setPen(colours[i]);
    // No fill here, unlike in label: the layout does not key these rectangles, so the text goes
    // straight onto the painted panel.
    p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignVCenter | Qt::AlignLeft, info[i]);
  }
  const SkinRect v = *skin.Rect(skinid::kVersionText);
  p.setPen(Qt::white);
  p.setFont(QFont("DejaVu Sans", 9));
  p.drawText(QRect(v.left, v.top, v.Width(), v.Height()), Qt::AlignCenter, "Ver 1.0.0.1");
}

// Starts from the skin's panel picture. Without the windows, the key-coloured areas stay visible,
// as the face sheets show them.
QImage PanelBase(const Skin& skin, bool withWindows) {
  QImage img = ImageOfBitmap(skin.Bitmap(skinid::kPanel));
  QPainter p(&img);
  if (withWindows) DrawWindows(p, skin);
  return img;
}

// Reports a failed write and returns false instead of stopping, so main can go on with the other
// pictures. Qt takes the format from the name's ending.
bool Save(const QDir& dir, const QString& name, const QImage& img) {
  if (img.save(dir.filePath(name))) return true;
  std::fprintf(stderr, "varnel-skin-preview: cannot write %s\n", qPrintable(dir.filePath(name)));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed.
  // Offscreen lets the tool run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked only after the application exists, because Qt removes the options it knows from argc
  // and argv.
  if (argc < 2) {
    std::fprintf(stderr, "usage: varnel-skin-preview OUTPUT_FOLDER [SKIN_FOLDER]\n");
    return 2;
  }
  const auto loaded = argc > 2 ? SkinLoader::LoadFolder(argv[2]) : SkinLoader::LoadBuiltIn();
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.Failure().text.c_str());
    return 1;
  }
  const std::shared_ptr<const Skin>& skin = *loaded;
  QDir dir(QString::fromLocal8Bit(argv[1]));
  // Creates the output folder with any missing parents. If that fails, it shows when Save cannot
  // write.
  dir.mkpath(".");
  const char* states[4] = {"normal", "hover", "pressed", "disabled"};
  const auto buttons = PanelButtons(*skin);
  bool ok = true;
  for (int s = 0; s < 4; ++s)
    for (int checked = 0; checked < 2; ++checked) {
      // Eight sheets in all, one for each state and face, named like panel_hover.png and
      // panel_checked_hover.png. Buttons without a checked face appear with their normal one in
      // the checked sheets too.
      QImage img = PanelBase(*skin, false);
      QPainter p(&img);
      for (const Button& b : buttons) DrawFace(p, *skin, b.id, s, checked && b.twoFaces);
      p.end();
      // The plain &= always calls Save, so one failed picture does not keep the later ones from
      // being written.
      ok &= Save(dir, QString("panel_%1%2.png").arg(checked ? "checked_" : "").arg(states[s]), img);
    }
  // As while playing a sixteen-camera recording in four panes: cameras 1-4
  // shown (checked, disabled), the others selectable, play lit.
  {
    QImage img = PanelBase(*skin, true);
    QPainter p(&img);
    for (const Button& b : buttons) {
      // The layout treats the multilayer steps as hidden on this panel, so the playing view leaves
      // them out.
      if (b.id == skinid::kMultilayerUp || b.id == skinid::kMultilayerDown) continue;
      int state = 0;
      bool checked = false;
      if (b.id >= skinid::kCamera01 && b.id <= skinid::kCamera16) {
        checked = b.id < skinid::kCamera01 + 4;
        state = checked ? 3 : 0;
      }
      if (b.id == skinid::kAviSave || b.id == skinid::kImageEdit) state = 3;
      // The lights all take the disabled state, and the checked face alone tells which mode is
      // active.
      if (b.id >= skinid::kIconFirstPosition && b.id <= skinid::kIconLastPosition) {
        state = 3;
        checked = b.id == skinid::kIconPlay;
      }
      if (b.id == skinid::kPlay) state = 1;
      // The thumb is drawn further down, once the fill is in place, so that it lies on top.
      if (b.id == skinid::kSlideThumb) continue;
      DrawFace(p, *skin, b.id, state, checked);
    }
    // A third of the way through: the fill up to the thumb's centre.
    const SkinRect fill = *skin->Rect(skinid::kSliderFill), thumb = *skin->Rect(skinid::kSlideThumb);
    // With the default fill from 12 to 668 this is 12 + 656 / 3 = 230. Only the fill picture's
    // first 218 columns are then copied, so the bar ends there.
    const int at = fill.left + fill.Width() / 3;
    p.drawImage(fill.left, fill.top, ImageOfBitmap(skin->Bitmap(skinid::kSliderFill)), 0, 0, at - fill.left,
                fill.Height());
    // DrawFace uses the thumb's own rectangle, so the painter is shifted instead: 230 - 7 - 12 =
    // 211 puts the thumb at 223 to 237, with its centre on 230.
    p.translate(at - thumb.Width() / 2 - thumb.left, 0);
    DrawFace(p, *skin, skinid::kSlideThumb, 0, false);
    p.resetTransform();
    p.end();
    ok &= Save(dir, "panel_playing.png", img);
    // Close-ups at twice the size, to judge the pixels.
    const struct {
      const char* name;
      QRect area;
    } closeUps[] = {
        {"zoom_header.png", QRect(600, 0, 432, 40)},
        {"zoom_column.png", QRect(680, 36, 352, 264)},
        {"zoom_transport.png", QRect(0, 546, 680, 130)},
        {"zoom_info.png", QRect(680, 546, 352, 130)},
    };
    // The fast transformation repeats pixels without smoothing, so each one becomes a crisp 2 x 2
    // block.
    for (const auto& c : closeUps)
      ok &=
          Save(dir, c.name, img.copy(c.area).scaled(c.area.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Works on a copy, so the playing panel's own image stays without the dialog.
    QImage withDialog = img.copy();
    QPainter q(&withDialog);
    q.drawImage(684, 304, ImageOfBitmap(skin->Bitmap(skinid::kEditDialog)));
    // The button rectangles count from the dialog's corner, hence the added 684 and 304, the
    // layout's dialog offset. One tile, id 258, is shown in the hover state.
    for (int id = 257; id <= 268; ++id) {
      const SkinRect r = *skin->Rect(static_cast<SkinResourceId>(id));
      q.drawImage(684 + r.left, 304 + r.top,
                  ImageOfBitmap((*skin->NormalFace(static_cast<SkinResourceId>(id)))[id == 258 ? 1 : 0].Get()));
    }
    q.end();
    ok &= Save(dir, "panel_with_edit_dialog.png", withDialog);
  }
  for (SkinResourceId dialog : {skinid::kEditDialog, skinid::kAviDialog}) {
    const int first = dialog == skinid::kEditDialog ? 257 : 513, last = dialog == skinid::kEditDialog ? 268 : 514;
    const QImage bg = ImageOfBitmap(skin->Bitmap(dialog));
    // Four copies of the dialog with three gaps of 10 between them: 344 * 4 + 30 = 1406 pixels for
    // the default size.
    QImage sheet(bg.width() * 4 + 30, bg.height(), QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter p(&sheet);
    for (int s = 0; s < 4; ++s) {
      // The background goes down before the faces of its column. Column s starts at s * 354 for
      // the default width, and s is also the state drawn there.
      p.drawImage(s * (bg.width() + 10), 0, bg);
      for (int id = first; id <= last; ++id) {
        const SkinRect r = *skin->Rect(static_cast<SkinResourceId>(id));
        p.drawImage(s * (bg.width() + 10) + r.left, r.top,
                    ImageOfBitmap((*skin->NormalFace(static_cast<SkinResourceId>(id)))[s].Get()));
      }
    }
    p.end();
    ok &= Save(dir, dialog == skinid::kEditDialog ? "edit_dialog.png" : "avi_dialog.png", sheet);
  }
  // Exit code 1 also means that at least one picture could not be written; wrong usage gives 2.
  return ok ? 0 : 1;
}
