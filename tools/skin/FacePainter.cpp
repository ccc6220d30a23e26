/*
 * Paints button faces into 32-bit images: a gradient body with icon or caption for most styles,
 * and separate painters for the indicator bar and the slider knob. PaintFaceStrip calls PaintFace
 * for four states and lays the results side by side. LookOf turns state and checked flag into the
 * colours and sink offset that body and content share. The background passed in sets the size of a
 * face and shows where the face leaves it uncovered, except around the knob, where the key colour
 * stands.
 */
#include "tools/skin/FacePainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/skin/Icons.h"
#include "tools/skin/Theme.h"

namespace varnel::skingen {
namespace {

// A zero offset also marks the face as raised: PaintBody then adds the top light, so a look with
// any other offset goes without it.
struct Look {
  QColor top, bottom, border, content;
  int offset;  // pressed content sinks by a pixel
};

Look LookOf(FaceState s, bool checked) {
  if (!checked) {
    switch (s) {
      case FaceState::Normal:
        return {QColor(0x2e, 0x34, 0x3d), QColor(0x23, 0x28, 0x2f), QColor(0x3c, 0x44, 0x4f), QColor(0xcf, 0xd6, 0xdd),
                0};
      case FaceState::Hover:
        return {QColor(0x3a, 0x43, 0x4f), QColor(0x2d, 0x34, 0x3d), QColor(0x2f, 0xb8, 0xe6), QColor(0xff, 0xff, 0xff),
                0};
      case FaceState::Pressed:
        return {QColor(0x16, 0x19, 0x1e), QColor(0x1d, 0x21, 0x27), QColor(0x2f, 0xb8, 0xe6), QColor(0x6f, 0xd6, 0xfa),
                1};
      case FaceState::Disabled:
        return {QColor(0x1f, 0x23, 0x29), QColor(0x1c, 0x20, 0x25), QColor(0x29, 0x2f, 0x37), QColor(0x4a, 0x52, 0x5d),
                0};
    }
  }
  switch (s) {
    case FaceState::Normal:
      return {QColor(0x22, 0x8c, 0xb6), QColor(0x17, 0x64, 0x86), QColor(0x58, 0xcd, 0xf3), QColor(0xff, 0xff, 0xff),
              0};
    case FaceState::Hover:
      return {QColor(0x2b, 0xa0, 0xcc), QColor(0x1c, 0x74, 0x9a), QColor(0x97, 0xe3, 0xfc), QColor(0xff, 0xff, 0xff),
              0};
    case FaceState::Pressed:
      return {QColor(0x12, 0x52, 0x6d), QColor(0x10, 0x48, 0x60), QColor(0x58, 0xcd, 0xf3), QColor(0xd8, 0xf3, 0xfc),
              1};
    case FaceState::Disabled: break;
  }
  // A checked button that takes no input still reads as "on" (a camera on
  // screen, for instance), only quieter.
  return {QColor(0x1b, 0x5e, 0x7b), QColor(0x16, 0x4d, 0x65), QColor(0x2b, 0x7d, 0x9e), QColor(0xd2, 0xe8, 0xf1), 0};
}

// Sized in pixels, not points, so captions keep to the fixed boxes in PaintFace at any screen
// resolution. The letter spacing counts in the width measured for Wide faces.
QFont CaptionFont(int pixels, bool bold = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  return f;
}

void PaintBody(QPainter& p, const QRectF& r, const Look& look, double radius) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, look.top);
  g.setColorAt(1, look.bottom);
  p.setPen(QPen(look.border, 1));
  p.setBrush(g);
  // A one-pixel pen is centred on its path, so the half-pixel inset makes the border fill whole
  // pixels: at width 40 the sides lie at 0.5 and 39.5, covering columns 0 and 39.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  if (look.offset == 0) {
    // A faint top light on raised faces.
    QColor hi(255, 255, 255, 22);
    p.setPen(QPen(hi, 1));
    p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
  }
}

void PaintIndicator(QPainter& p, const QRectF& r, bool lit) {
  const QRectF bar = r.adjusted(0.5, 0.5, -0.5, -0.5);
  if (!lit) {
    p.setPen(QPen(QColor(0x26, 0x2c, 0x34), 1));
    p.setBrush(QColor(0x0d, 0x0f, 0x12));
  } else {
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    g.setColorAt(0, QColor(0x9c, 0xff, 0xc8));
    g.setColorAt(0.5, theme::kGreen);
    g.setColorAt(1, QColor(0x25, 0xa8, 0x62));
    p.setPen(QPen(QColor(0x7d, 0xf5, 0xb4), 1));
    p.setBrush(g);
  }
  p.drawRoundedRect(bar, 2, 2);
}

QImage PaintThumb(FaceState s, const QImage& under) {
  QImage knob(under.size(), QImage::Format_ARGB32_Premultiplied);
  knob.fill(Qt::transparent);
  {
    QPainter p(&knob);
    p.setRenderHint(QPainter::Antialiasing);
    QColor top(0xea, 0xef, 0xf4), bottom(0xa9, 0xb3, 0xbd), border(0x0b, 0x0d, 0x10), grip = theme::kAccent;
    if (s == FaceState::Hover)
      top = QColor(0xff, 0xff, 0xff), bottom = QColor(0xc8, 0xd1, 0xd9), border = theme::kAccent;
    if (s == FaceState::Pressed)
      top = theme::kAccentBright, bottom = theme::kAccent, border = QColor(0x0b, 0x3c, 0x50),
      grip = QColor(0xff, 0xff, 0xff);
    if (s == FaceState::Disabled)
      top = QColor(0x4d, 0x55, 0x5f), bottom = QColor(0x3a, 0x41, 0x4a), grip = QColor(0x5c, 0x65, 0x70);
    QRectF r(0.5, 0.5, knob.width() - 1, knob.height() - 1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(grip);
    // The grip is two pixels wide in the middle, with six free above and below: a knob 20 high
    // gets one 8 high, so the knob must be higher than 12.
    p.drawRoundedRect(QRectF(knob.width() / 2.0 - 1, 6, 2, knob.height() - 12), 1, 1);
  }
  // Blend the knob's soft edge into the background it will mostly sit on and
  // key out everything it does not cover: the key must stay exactly pure red.
  QImage out(under.size(), QImage::Format_RGB32);
  QImage base = under.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const QRgb k = knob.pixel(x, y);
      const int a = qAlpha(k);
      // Pixels with less than 24 of 255 coverage count as uncovered; the rest become opaque
      // blends, since the result has no alpha channel.
      if (a < 24) {
        out.setPixel(x, y, theme::kKeyRed.rgb());
        continue;
      }
      const QRgb b = base.pixel(x, y);
      // knob is premultiplied: colour = k + b * (1 - a)
      auto mix = [&](int kc, int bc) { return std::min(255, kc + bc * (255 - a) / 255); };
      // For example, k = 100, a = 128 and b = 50 give 100 + 50 * 127 / 255 = 124, the division
      // rounding down.
      QRgb v = qRgb(mix(qRed(k), qRed(b)), mix(qGreen(k), qGreen(b)), mix(qBlue(k), qBlue(b)));
      // A blend that happened to equal the key would become a hole in the knob, so it moves one
      // step of red away.
      if (v == theme::kKeyRed.rgb()) v = qRgb(254, 0, 0);
      out.setPixel(x, y, v);
    }
  return out;
}

}  // namespace

QImage PaintFace(const ButtonSpec& spec, FaceState state, bool checked, const QImage& under) {
  // The checked flag has no effect on a thumb, nor the state on an indicator, which returns below.
  if (spec.style == FaceStyle::Thumb) return PaintThumb(state, under);
  // Painting detaches this copy, so the caller's background stays as it was and can serve the next
  // state.
  QImage img = under.convertToFormat(QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(0, 0, img.width(), img.height());
  if (spec.style == FaceStyle::Indicator) {
    PaintIndicator(p, r, checked);
    return img;
  }
  const Look look = LookOf(state, checked);
  const double radius = spec.style == FaceStyle::Camera || spec.style == FaceStyle::Step ? 4 : 5;
  PaintBody(p, r, look, radius);
  const QPointF sink(0, look.offset);
  const bool live = state != FaceState::Disabled;
  p.setPen(look.content);
  switch (spec.style) {
    case FaceStyle::Transport: {
      // The icon takes rows 4 to 29 and the caption 31 to 43, one lower when pressed, so the face
      // needs 45 rows.
      DrawIcon(p, spec.icon, QRectF(0, 4, r.width(), 26).translated(sink), look.content);
      p.setFont(CaptionFont(8));
      // Set again so that the caption's colour does not depend on the pen DrawIcon leaves.
      p.setPen(look.content);
      p.drawText(QRectF(0, 31, r.width(), 13).translated(sink), Qt::AlignCenter, spec.caption);
      break;
    }
    case FaceStyle::Camera:
      p.setFont(CaptionFont(12));
      p.drawText(r.translated(sink), Qt::AlignCenter, spec.caption);
      break;
    case FaceStyle::Division:
    case FaceStyle::Step: DrawIcon(p, spec.icon, r.translated(sink), look.content); break;
    case FaceStyle::Wide: {
      p.setFont(CaptionFont(spec.rect.height() >= 36 ? 11 : 10));
      const QFontMetricsF fm(p.font());
      const double textWidth = fm.horizontalAdvance(spec.caption);
      const double iconWidth = 20, gap = 7;
      // Icon, gap and text are centred as one group: a face 120 wide with text 53 wide gives left
      // = 20 and text from 47 to 100. Text wider than the face less 27 makes left negative and
      // pushes the icon past the edge.
      const double left = (r.width() - iconWidth - gap - textWidth) / 2;
      DrawIcon(p, spec.icon, QRectF(left, 0, iconWidth, r.height()).translated(sink), look.content,
               live && spec.icon == Icon::Record);
      p.setPen(look.content);
      p.drawText(QRectF(left + iconWidth + gap, 0, textWidth + 2, r.height()).translated(sink),
                 Qt::AlignVCenter | Qt::AlignLeft, spec.caption);
      break;
    }
    case FaceStyle::Tile: {
      DrawIcon(p, spec.icon, QRectF(0, 6, r.width(), 30).translated(sink), look.content);
      p.setFont(CaptionFont(9));
      p.setPen(look.content);
      p.drawText(QRectF(0, 38, r.width(), 16).translated(sink), Qt::AlignCenter, spec.caption);
      break;
    }
    case FaceStyle::Indicator:
    case FaceStyle::Thumb: break;
  }
  return img;
}

QImage PaintFaceStrip(const ButtonSpec& spec, bool checked, const QImage& under) {
  const int w = under.width(), h = under.height();
  QImage strip(4 * w, h, QImage::Format_RGB32);
  QPainter p(&strip);
  // State s starts at x = s * w, so the values of FaceState set the frame order: with w = 40,
  // value 2 starts at 80.
  for (int s = 0; s < 4; ++s) p.drawImage(s * w, 0, PaintFace(spec, static_cast<FaceState>(s), checked, under));
  return strip;
}

}  // namespace varnel::skingen
