// Writes the default skin: PNG pictures and the table "skin.table".
// Usage: varnel-skin-gen OUTPUT_FOLDER
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "tools/skin/BackgroundPainter.h"
#include "tools/skin/FacePainter.h"
#include "tools/skin/GlyphStrip.h"
#include "tools/skin/SkinLayout.h"

using namespace varnel;
using namespace varnel::skingen;

namespace {

// Table lines collect in text_ through table_, while pictures go to disk at once. Save only notes
// a failure in ok_, and Write checks it before the table is written. Nothing clears text_, so a
// writer is good for one Write call.
class SkinWriter {
 public:
  explicit SkinWriter(const QString& folder) : dir_(folder) {}

  bool Write(const SkinLayout& l) {
    table_ << "# Default skin of the player, written by tools/skin (varnel-skin-gen).\n"
           << "# rect ID LEFT TOP RIGHT BOTTOM | bitmap ID FILE | face ID FILE | checked ID FILE\n"
           << "# A face file holds the normal, hover, pressed and disabled states side by side.\n\n";
    const QImage panel = PaintPanel(l);
    table_ << "# Panel\n";
    Rect(skinid::kPanel, QRect(QPoint(0, 0), l.panel));
    Bitmap(skinid::kPanel, "panel.png", panel);
    // The slider background is cut from the finished panel, so it matches its surroundings pixel
    // for pixel.
    const QRect slider = l.FindRect(skinid::kSliderBackground)->rect;
    Bitmap(skinid::kSliderBackground, "slider_background.png", panel.copy(slider));
    Bitmap(skinid::kSliderFill, "slider_fill.png", PaintSliderFill(l));
    Bitmap(skinid::kClockGlyphs, "clock_glyphs.png", PaintGlyphStrip());
    // The panel's rect is already in the table and each dialog's rect comes with its own section,
    // so skipping them avoids duplicate entries.
    for (const RectSpec& r : l.rects)
      if (r.id != skinid::kPanel && r.id != skinid::kEditDialog && r.id != skinid::kAviDialog) Rect(r.id, r.rect);
    table_ << "\n# Panel buttons\n";
    Buttons(l.panelButtons, panel);

    const QImage edit = PaintEditDialog(l);
    table_ << "\n# Image edit dialog\n";
    Rect(skinid::kEditDialog, l.FindRect(skinid::kEditDialog)->rect);
    Bitmap(skinid::kEditDialog, "edit_dialog.png", edit);
    Buttons(l.editButtons, edit);

    const QImage avi = PaintAviDialog(l);
    table_ << "\n# AVI dialog\n";
    Rect(skinid::kAviDialog, l.FindRect(skinid::kAviDialog)->rect);
    Bitmap(skinid::kAviDialog, "avi_dialog.png", avi);
    Buttons(l.aviButtons, avi);

    QFile file(dir_.filePath("skin.table"));
    // ok_ is tested before the open, which truncates: after a failed picture an existing
    // skin.table keeps its content.
    if (!ok_ || !file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) return false;
    file.write(text_.toUtf8());
    return true;
  }

 private:
  void Rect(SkinResourceId id, const QRect& r) {
    // QRect::right() is left + width - 1, so the exclusive edges are computed instead: the OPEN
    // button gives 848 5 934 31.
    table_ << "rect " << id << ' ' << r.left() << ' ' << r.top() << ' ' << r.left() + r.width() << ' '
           << r.top() + r.height() << '\n';
  }
  void Bitmap(SkinResourceId id, const QString& file, const QImage& img) {
    Save(file, img);
    table_ << "bitmap " << id << ' ' << file << '\n';
  }
  void Save(const QString& file, const QImage& img) {
    // PNG is lossless; a low quality number asks Qt for strong compression. A failure does not
    // stop the run, so each picture that fails gets its own message.
    if (!img.save(dir_.filePath(file), "PNG", 9)) {
      std::fprintf(stderr, "varnel-skin-gen: cannot write %s\n", qPrintable(dir_.filePath(file)));
      ok_ = false;
    }
  }
  void Buttons(const std::vector<ButtonSpec>& buttons, const QImage& background) {
    for (const ButtonSpec& b : buttons) {
      // background must be the picture of the buttons' own window, since b.rect is in that
      // window's coordinates.
      const QImage under = background.copy(b.rect);
      Rect(b.id, b.rect);
      Save(b.file + ".png", PaintFaceStrip(b, false, under));
      table_ << "face " << b.id << ' ' << b.file << ".png\n";
      if (b.twoFaces) {
        Save(b.file + "_on.png", PaintFaceStrip(b, true, under));
        table_ << "checked " << b.id << ' ' << b.file << "_on.png\n";
      }
    }
  }

  QDir dir_;
  QString text_;
  // Has to be declared after text_, whose address it takes.
  QTextStream table_{&text_};
  bool ok_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  // Must come before QGuiApplication, which loads the platform plugin; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked once app exists, because Qt removes the options it recognises from argc and argv.
  if (argc != 2) {
    std::fprintf(stderr, "usage: varnel-skin-gen OUTPUT_FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "varnel-skin-gen: cannot create %s\n", argv[1]);
    return 1;
  }
  if (!SkinWriter(folder).Write(DefaultLayout())) return 1;
  return 0;
}
