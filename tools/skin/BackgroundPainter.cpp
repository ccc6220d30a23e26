/*
 * Draws the backgrounds of the skin with one painter per image. PaintPanel lays down a gradient,
 * adds the areas one after another and fills the keyed rectangles last. The helpers leave their
 * pen, brush and font set on the shared painter, so each step sets what it needs before drawing.
 * Window positions come from SkinLayout, but many frames and captions have fixed coordinates,
 * which must be changed together with the layout. Both dialogs start from DialogFrame.
 */
#include "tools/skin/BackgroundPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/skin/Icons.h"
#include "tools/skin/Theme.h"

namespace varnel::skingen {
namespace {

using namespace skinid;

// The result of FindRect is used unchecked, so the id must be present in the layout.
QRect RectOf(const SkinLayout& l, SkinResourceId id) { return l.FindRect(id)->rect; }

// Sizes and spacing are in pixels, so text keeps its fit in the fixed layout whatever the screen
// resolution.
QFont Font(int pixels, bool bold = true, double spacing = 0.8) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

void Section(QPainter& p, const QRectF& r, const QColor& fill = theme::kSection) {
  p.setPen(QPen(theme::kSectionBorder, 1));
  p.setBrush(fill);
  // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
  // pixels inside r. For x 4 and width 672 the path runs from 4.5 to 675.5 and covers columns 4 to
  // 675.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// The point given is the left end of the text's baseline, not its top corner.
void Caption(QPainter& p, int x, int y, const QString& text, const QColor& colour = theme::kTextDim) {
  p.setFont(Font(9));
  p.setPen(colour);
  p.drawText(QPointF(x, y), text);
}

void Well(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(0x08, 0x0a, 0x0c), 1));
  p.setBrush(theme::kWell);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void PaintBase(QPainter& p, const QSize& size) {
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, theme::kPanelTop);
  g.setColorAt(1, theme::kPanelBottom);
  p.fillRect(QRect(QPoint(0, 0), size), g);
}

void PaintHeader(QPainter& p, const SkinLayout& l) {
  const int w = l.panel.width();
  QLinearGradient g(0, 0, 0, 34);
  g.setColorAt(0, QColor(0x10, 0x13, 0x17));
  g.setColorAt(1, QColor(0x16, 0x19, 0x1e));
  p.fillRect(QRect(0, 0, w, 34), g);
  p.setPen(QColor(0x2f, 0xb8, 0xe6, 90));
  // Row 34 is the first one below the band, which fills rows 0 to 33. The line is drawn before
  // antialiasing is switched on, so it stays one row thick.
  p.drawLine(0, 34, w, 34);
  // Word mark: a small lens and the name.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme::kAccent, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(22, 17), 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::kAccent);
  p.drawEllipse(QPointF(22, 17), 3.5, 3.5);
  p.setFont(Font(16, true, 2.5));
  p.setPen(theme::kText);
  p.drawText(QPointF(38, 23), QStringLiteral("VARNEL"));
  p.setFont(Font(9, false, 0.6));
  p.setPen(theme::kTextDim);
  p.drawText(QPointF(40 + 88, 22), QStringLiteral("BACKUP PLAYER"));
  // Clock window in a small dark bezel.
  const QRect clock = RectOf(l, kClockWindow);
  Well(p, QRectF(clock.adjusted(-8, -6, 8, 6)));
  p.setFont(Font(8, true, 0.6));
  p.setPen(theme::kTextFaint);
  // The box ends 12 pixels left of the clock, which leaves 4 pixels between the right-aligned word
  // and the well around the clock.
  p.drawText(QRectF(clock.left() - 60, 0, 48, 34), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("LOCAL"));
}

void PaintDisplayFrame(QPainter& p, const SkinLayout& l) {
  const QRect d = RectOf(l, kDisplay);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x05, 0x06, 0x08));
  p.setBrush(Qt::NoBrush);
  // An outline drawn from a QRect reaches one pixel beyond its width and height. These adjustments
  // therefore give two rings just outside the display rectangle, at one and two pixels from it,
  // and neither lies under the picture.
  p.drawRect(d.adjusted(-1, -1, 0, 0));
  p.setPen(QColor(0x2a, 0x30, 0x3a));
  p.drawRect(d.adjusted(-2, -2, 1, 1));
}

void PaintRightColumn(QPainter& p, const SkinLayout& l) {
  p.setRenderHint(QPainter::Antialiasing);
  Section(p, QRectF(684, 40, 344, 256));
  const int x = 694;
  Caption(p, x, 54, QStringLiteral("CAMERAS"));
  Caption(p, x, 137, QStringLiteral("DIVISION"));
  const QRect delay = RectOf(l, kDelayLabel), speed = RectOf(l, kSpeedLabel);
  Caption(p, x, 197, QStringLiteral("DELAY"));
  Caption(p, speed.left() - 34, 197, QStringLiteral("SPEED"));
  Caption(p, x, 250, QStringLiteral("EXPORT"));
  // Value labels sit in wells; the labels themselves are windows (pure blue).
  Well(p, QRectF(delay.adjusted(-2, -2, 2, 2)));
  Well(p, QRectF(speed.adjusted(-2, -2, 2, 2)));
  p.setPen(QColor(0x2a, 0x30, 0x3a));
  // With antialiasing on, the .5 centres the line on row 124; a whole number would spread it
  // faintly over two rows.
  p.drawLine(QPointF(694, 124.5), QPointF(1018, 124.5));
  p.drawLine(QPointF(694, 184.5), QPointF(1018, 184.5));
  p.drawLine(QPointF(694, 236.5), QPointF(1018, 236.5));
}

void PaintDialogArea(QPainter& p, const SkinLayout& l) {
  // Kept free for the floating export and edit dialogs.
  const QRectF r(QPointF(l.dialogOffset), QSizeF(l.editDialog));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x26, 0x2c, 0x34), 1, Qt::DashLine));
  p.setBrush(QColor(0x15, 0x18, 0x1d));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  DrawIcon(p, Icon::Tune, QRectF(r.center().x() - 20, r.center().y() - 30, 40, 30), theme::kTextFaint);
  p.setFont(Font(9, true, 1.0));
  p.setPen(theme::kTextFaint);
  // Shifts the whole box down by 10 pixels, so the text is centred below the icon, which ends at
  // the middle of the area.
  p.drawText(r.adjusted(0, 10, 0, 10), Qt::AlignCenter, QStringLiteral("AVI SAVE  \u00b7  IMAGE EDIT"));
}

void PaintSlider(QPainter& p, const SkinLayout& l) {
  const QRect fill = RectOf(l, kSliderFill);
  p.setRenderHint(QPainter::Antialiasing);
  Section(p, QRectF(4, 548, 672, 124));
  p.setPen(QPen(QColor(0x06, 0x07, 0x09), 1));
  p.setBrush(QColor(0x0b, 0x0d, 0x10));
  // Goes outwards by half a pixel, unlike the other frames, so the border surrounds the fill
  // rectangle and the fill image does not cover it.
  p.drawRoundedRect(QRectF(fill).adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3);
  // Quarter marks along the track.
  p.setPen(QColor(0x2c, 0x33, 0x3c));
  // Nine marks divide the track into eighths, the even ones being two pixels longer. Using width -
  // 1 puts the last mark on the last column: for a width of 641 they stand 80 pixels apart, from
  // 0.5 to 640.5.
  for (int i = 0; i <= 8; ++i) {
    const double x = fill.left() + 0.5 + (fill.width() - 1) * i / 8.0;
    p.drawLine(QPointF(x, fill.bottom() + 6), QPointF(x, fill.bottom() + (i % 2 ? 8 : 10)));
  }
}

void PaintTransportLights(QPainter& p, const SkinLayout& l) {
  // Unlit play-mode lights, until the view lights one.
  p.setRenderHint(QPainter::Antialiasing);
  for (const ButtonSpec& b : l.panelButtons) {
    // The colours and corners equal those of the unlit state in PaintIndicator in FacePainter.cpp;
    // change them together, or a light will look different once its button is drawn.
    if (b.style != FaceStyle::Indicator) continue;
    p.setPen(QPen(QColor(0x26, 0x2c, 0x34), 1));
    p.setBrush(QColor(0x0d, 0x0f, 0x12));
    p.drawRoundedRect(QRectF(b.rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  }
}

void PaintInfoAndAudio(QPainter& p, const SkinLayout& l) {
  p.setRenderHint(QPainter::Antialiasing);
  // The view writes the times on black.
  p.setPen(QPen(theme::kSectionBorder, 1));
  p.setBrush(QColor(0, 0, 0));
  // The half pixels are already in these numbers, so the frame covers columns 684 to 1027, the
  // same as the section below it.
  p.drawRoundedRect(QRectF(684.5, 552.5, 343, 59), 5, 5);
  p.setPen(QColor(0x22, 0x27, 0x2e));
  p.drawLine(QPointF(856.5, 558), QPointF(856.5, 606));
  Section(p, QRectF(684, 618, 344, 54));
  (void)l;
}

void Key(QPainter& p, const SkinLayout& l) {
  p.setRenderHint(QPainter::Antialiasing, false);
  // Antialiasing is off and the fill is solid, so each keyed rectangle holds exactly the key
  // colour with no blended edge.
  for (SkinResourceId id : l.keyedRects) p.fillRect(RectOf(l, id), theme::kKeyBlue);
}

void DialogFrame(QPainter& p, const QSize& size, Icon icon, const QString& title) {
  PaintBase(p, size);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 28);
  g.setColorAt(0, QColor(0x10, 0x13, 0x17));
  g.setColorAt(1, QColor(0x17, 0x1a, 0x1f));
  p.fillRect(QRect(0, 0, size.width(), 28), g);
  p.setPen(QColor(0x2f, 0xb8, 0xe6, 110));
  p.drawLine(QPointF(0, 28.5), QPointF(size.width(), 28.5));
  DrawIcon(p, icon, QRectF(8, 4, 20, 20), theme::kAccent, true);
  p.setFont(Font(11, true, 1.5));
  p.setPen(theme::kText);
  p.drawText(QRectF(34, 0, 300, 28), Qt::AlignVCenter | Qt::AlignLeft, title);
  p.setPen(QPen(QColor(0x2f, 0xb8, 0xe6, 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
}

}  // namespace

QImage PaintPanel(const SkinLayout& l) {
  QImage img(l.panel, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing);
  PaintBase(p, l.panel);
  PaintHeader(p, l);
  PaintDisplayFrame(p, l);
  PaintRightColumn(p, l);
  PaintDialogArea(p, l);
  PaintSlider(p, l);
  PaintTransportLights(p, l);
  PaintInfoAndAudio(p, l);
  // Has to come last, since anything painted over a keyed rectangle afterwards would spoil its
  // pure colour.
  Key(p, l);
  return img;
}

QImage PaintSliderFill(const SkinLayout& l) {
  const QRect r = RectOf(l, kSliderFill);
  QImage img(r.size(), QImage::Format_RGB32);
  QPainter p(&img);
  // The gradient runs from top to bottom only, so all columns are alike and the image can be shown
  // at part of its width.
  QLinearGradient g(0, 0, 0, r.height());
  g.setColorAt(0, theme::kAccentBright);
  g.setColorAt(1, QColor(0x1c, 0x8c, 0xb8));
  p.fillRect(img.rect(), g);
  return img;
}

QImage PaintEditDialog(const SkinLayout& l) {
  QImage img(l.editDialog, QImage::Format_RGB32);
  QPainter p(&img);
  DialogFrame(p, l.editDialog, Icon::Tune, QStringLiteral("IMAGE EDIT"));
  return img;
}

QImage PaintAviDialog(const SkinLayout& l) {
  QImage img(l.aviDialog, QImage::Format_RGB32);
  QPainter p(&img);
  DialogFrame(p, l.aviDialog, Icon::Record, QStringLiteral("AVI SAVE"));
  const char* labels[3] = {"CAMERA", "NUMBER", "SIZE LIMIT"};
  p.setFont(Font(10, true, 1.0));
  for (int i = 0; i < 3; ++i) {
    // Relies on the three list ids being consecutive, in the order of the labels.
    const QRect list = RectOf(l, static_cast<SkinResourceId>(kAviCameraList + i));
    p.setPen(theme::kTextDim);
    p.drawText(QRectF(16, list.top(), 130, list.height()), Qt::AlignVCenter | Qt::AlignLeft, labels[i]);
    // Reaches two pixels beyond the list on each side, so its border stays visible around the
    // control.
    Well(p, QRectF(list.adjusted(-2, -2, 2, 2)));
  }
  p.setPen(QColor(0x2a, 0x30, 0x3a));
  p.drawLine(QPointF(12, 160.5), QPointF(332, 160.5));
  return img;
}

}  // namespace varnel::skingen
