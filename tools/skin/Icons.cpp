/*
 * Draws the button icons as vector shapes with QPainter. DrawIcon picks a case by icon and builds
 * it from offsets in pixels around the centre of the box, with Triangle, Chevron, Grid and Arc
 * supplying the shapes that several icons share. The box therefore only positions an icon and
 * never scales it. Painter state is shared by the helpers and cases: each starts from a plain fill
 * without outline, and a case that strokes sets its own pen and brush.
 */
#include "tools/skin/Icons.h"

#include <QPainterPath>

#include <cmath>

#include "tools/skin/Theme.h"

namespace varnel::skingen {
namespace {

// A triangle pointing right (dir 1) or left (dir -1) inside r.
QPainterPath Triangle(const QRectF& r, int dir) {
  QPainterPath path;
  if (dir > 0) {
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left(), r.bottom());
  } else {
    path.moveTo(r.right(), r.top());
    path.lineTo(r.left(), r.center().y());
    path.lineTo(r.right(), r.bottom());
  }
  path.closeSubpath();
  return path;
}

// The path is closed, so with DrawIcon's brush it comes out as a solid triangle, not as an open
// angle.
QPainterPath Chevron(const QRectF& r, bool up) {
  QPainterPath path;
  if (up) {
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.center().x(), r.top());
    path.lineTo(r.right(), r.bottom());
  } else {
    path.moveTo(r.left(), r.top());
    path.lineTo(r.center().x(), r.bottom());
    path.lineTo(r.right(), r.top());
  }
  path.closeSubpath();
  return path;
}

// Splits a fixed 24 x 18 area, 4:3 like the display, into n by n panes. The gaps are taken off
// before dividing: for n = 2 a pane is (24 - 1.5) / 2 = 11.25 wide and (18 - 1.5) / 2 = 8.25 high.
void Grid(QPainter& p, const QRectF& box, int n, const QColor& c) {
  const double w = 24, h = 18, gap = n == 1 ? 0 : (n == 4 ? 1.5 : 1.5);
  QRectF g(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
  const double cw = (w - gap * (n - 1)) / n, ch = (h - gap * (n - 1)) / n;
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (int r = 0; r < n; ++r)
    for (int k = 0; k < n; ++k)
      p.drawRoundedRect(QRectF(g.left() + k * (cw + gap), g.top() + r * (ch + gap), cw, ch), 1, 1);
}

void Arc(QPainter& p, const QRectF& box, const QColor& c, bool clockwise) {
  // Curved arrow for undo / redo.
  QPen pen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // The arc is stroked without a brush, because a filled open path would also colour the area
  // between the arc and its chord.
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QPointF m = box.center();
  QRectF arc(m.x() - 8, m.y() - 6, 16, 14);
  QPainterPath path;
  // Qt counts angles counterclockwise from three o'clock. Redo starts at 30 degrees and sweeps to
  // 230; undo is its mirror image, from 150 to -50. The head sits at the start of the path, so
  // going from tail to head the redo arc does run clockwise, although its sweep is positive.
  if (!clockwise) {
    path.arcMoveTo(arc, 150);
    path.arcTo(arc, 150, -200);
  } else {
    path.arcMoveTo(arc, 30);
    path.arcTo(arc, 30, 200);
  }
  p.drawPath(path);
  // Arrow head at the start of the arc.
  QPointF tip = path.pointAtPercent(0);
  // The sign mirrors the head's x offsets, so that one set of numbers serves both directions.
  const double s = clockwise ? 1 : -1;
  QPainterPath head;
  head.moveTo(tip + QPointF(-s * 5.5, -1.5));
  head.lineTo(tip + QPointF(s * 1.5, -4.5));
  head.lineTo(tip + QPointF(s * 1.0, 3.0));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(head);
}

}  // namespace

void DrawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& c, bool accent) {
  // The matching restore is after the switch, so a case must leave with break; a return would hand
  // the caller a changed pen, brush and render hint.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const QPointF m = box.center();
  switch (icon) {
    case Icon::None: break;
    case Icon::Play: p.drawPath(Triangle(QRectF(m.x() - 5, m.y() - 7, 12, 14), 1)); break;
    // Spans -7 to 5 around the centre, the mirror image of Play's -5 to 7.
    case Icon::Reverse: p.drawPath(Triangle(QRectF(m.x() - 7, m.y() - 7, 12, 14), -1)); break;
    case Icon::Pause:
      p.drawRoundedRect(QRectF(m.x() - 6, m.y() - 7, 4, 14), 1, 1);
      p.drawRoundedRect(QRectF(m.x() + 2, m.y() - 7, 4, 14), 1, 1);
      break;
    case Icon::FastForward:
      // The two triangles meet exactly at the centre, the first ending where the second begins.
      p.drawPath(Triangle(QRectF(m.x() - 10, m.y() - 6, 10, 12), 1));
      p.drawPath(Triangle(QRectF(m.x(), m.y() - 6, 10, 12), 1));
      break;
    case Icon::Rewind:
      p.drawPath(Triangle(QRectF(m.x() - 10, m.y() - 6, 10, 12), -1));
      p.drawPath(Triangle(QRectF(m.x(), m.y() - 6, 10, 12), -1));
      break;
    case Icon::First:
      p.drawRect(QRectF(m.x() - 8, m.y() - 7, 3, 14));
      p.drawPath(Triangle(QRectF(m.x() - 4, m.y() - 7, 11, 14), -1));
      break;
    case Icon::Last:
      p.drawPath(Triangle(QRectF(m.x() - 7, m.y() - 7, 11, 14), 1));
      p.drawRect(QRectF(m.x() + 5, m.y() - 7, 3, 14));
      break;
    case Icon::Grid1: Grid(p, box, 1, c); break;
    case Icon::Grid4: Grid(p, box, 2, c); break;
    case Icon::Grid9: Grid(p, box, 3, c); break;
    case Icon::Grid16: Grid(p, box, 4, c); break;
    case Icon::Up: p.drawPath(Chevron(QRectF(m.x() - 6, m.y() - 4, 12, 7), true)); break;
    case Icon::Down: p.drawPath(Chevron(QRectF(m.x() - 6, m.y() - 3, 12, 7), false)); break;
    case Icon::Left: p.drawPath(Triangle(QRectF(m.x() - 4, m.y() - 7, 8, 14), -1)); break;
    case Icon::Right: p.drawPath(Triangle(QRectF(m.x() - 4, m.y() - 7, 8, 14), 1)); break;
    case Icon::Folder: {
      QPainterPath path;
      QRectF r(m.x() - 8, m.y() - 6, 16, 12);
      path.moveTo(r.left(), r.top() + 1);
      path.lineTo(r.left() + 6, r.top() + 1);
      path.lineTo(r.left() + 7.5, r.top() + 3);
      path.lineTo(r.right(), r.top() + 3);
      path.lineTo(r.right(), r.bottom());
      path.lineTo(r.left(), r.bottom());
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    case Icon::Power: {
      QPen pen(c, 2, Qt::SolidLine, Qt::RoundCap);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      // drawArc takes sixteenths of a degree. The arc starts at 120 degrees and runs 300 further,
      // to 420, which is 60; this leaves a 60-degree gap centred on the top for the upright line.
      p.drawArc(QRectF(m.x() - 6.5, m.y() - 5.5, 13, 13), 120 * 16, 300 * 16);
      p.drawLine(QPointF(m.x(), m.y() - 7), QPointF(m.x(), m.y()));
      break;
    }
    case Icon::Record:
      // This is the one case that looks at accent; the other icons keep the caller's colour.
      p.setBrush(accent ? theme::kRed : c);
      p.drawEllipse(m, 6, 6);
      break;
    case Icon::Stop: p.drawRoundedRect(QRectF(m.x() - 5.5, m.y() - 5.5, 11, 11), 1.5, 1.5); break;
    case Icon::Tune: {
      QPen pen(c, 1.6, Qt::SolidLine, Qt::RoundCap);
      for (int i = 0; i < 3; ++i) {
        // The middle knob sits 3 pixels right of the centre and the outer two 3 pixels left. The
        // pen is switched inside the loop because the lines need it while the knobs are filled
        // without an outline.
        const double y = m.y() - 5 + 5 * i, knob = m.x() + (i == 1 ? 3 : -3);
        p.setPen(pen);
        p.drawLine(QPointF(m.x() - 8, y), QPointF(m.x() + 8, y));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(knob, y), 2.4, 2.4);
      }
      break;
    }
    case Icon::Sun: {
      p.drawEllipse(m, 4.5, 4.5);
      QPen pen(c, 1.8, Qt::SolidLine, Qt::RoundCap);
      p.setPen(pen);
      // Eight rays at 45-degree steps, from radius 7.5 to 10, which leaves a clear ring around the
      // disc of radius 4.5.
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(m + QPointF(std::cos(a) * 7.5, std::sin(a) * 7.5), m + QPointF(std::cos(a) * 10, std::sin(a) * 10));
      }
      break;
    }
    case Icon::Moon: {
      QPainterPath full, bite;
      full.addEllipse(m, 8, 8);
      // The circle cut away is moved right and up, so the crescent that remains opens to the upper
      // right.
      bite.addEllipse(m + QPointF(4.5, -3.5), 7, 7);
      p.drawPath(full.subtracted(bite));
      break;
    }
    case Icon::ContrastUp:
    case Icon::ContrastDown: {
      // The disc is moved 3 pixels left to make room for the sign at its upper right: the disc
      // ends at x + 5 and the sign starts at x + 8.
      QPointF o = m + QPointF(-3, 0);
      p.setPen(QPen(c, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(o, 8, 8);
      QPainterPath half;
      half.moveTo(o);
      // From the top, 180 degrees counterclockwise: this fills the left half. Starting at the
      // centre and closing the path gives a clean straight edge.
      half.arcTo(QRectF(o.x() - 8, o.y() - 8, 16, 16), 90, 180);
      half.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawPath(half);
      QPen sign(c, 2, Qt::SolidLine, Qt::RoundCap);
      p.setPen(sign);
      const QPointF s = m + QPointF(11, -6);
      p.drawLine(s + QPointF(-3, 0), s + QPointF(3, 0));
      // Both icons share the horizontal stroke; the vertical one turns the minus into a plus.
      if (icon == Icon::ContrastUp) p.drawLine(s + QPointF(0, -3), s + QPointF(0, 3));
      break;
    }
    case Icon::Sharpen: {
      QPainterPath d;
      d.moveTo(m.x(), m.y() - 9);
      d.lineTo(m.x() + 7, m.y() + 7);
      d.lineTo(m.x() - 7, m.y() + 7);
      d.closeSubpath();
      p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(d);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(QPointF(m.x(), m.y() + 2.5), 2, 2);
      break;
    }
    case Icon::Blur: {
      QPainterPath drop;
      drop.moveTo(m.x(), m.y() - 9);
      drop.cubicTo(m.x() + 4, m.y() - 3, m.x() + 7, m.y(), m.x() + 7, m.y() + 3);
      // The arc's circle is centred 3 pixels below m, so angle 0 is exactly the point where the
      // first curve ended. The negative sweep goes through the bottom to the left side, where the
      // second curve takes over.
      drop.arcTo(QRectF(m.x() - 7, m.y() - 4, 14, 14), 0, -180);
      drop.cubicTo(m.x() - 7, m.y(), m.x() - 4, m.y() - 3, m.x(), m.y() - 9);
      QColor soft = c;
      soft.setAlphaF(0.35);
      // A translucent fill first, then the same path as a solid outline on top, so the edge keeps
      // its full strength.
      p.setBrush(soft);
      p.drawPath(drop);
      p.setPen(QPen(c, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawPath(drop);
      break;
    }
    case Icon::Undo: Arc(p, box, c, false); break;
    case Icon::Redo: Arc(p, box, c, true); break;
    case Icon::Save: {
      p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawLine(QPointF(m.x(), m.y() - 8), QPointF(m.x(), m.y() + 2));
      p.drawPolyline(
          QPolygonF({QPointF(m.x() - 5, m.y() - 3), QPointF(m.x(), m.y() + 2), QPointF(m.x() + 5, m.y() - 3)}));
      p.drawPolyline(QPolygonF({QPointF(m.x() - 8, m.y() + 3), QPointF(m.x() - 8, m.y() + 8),
                                QPointF(m.x() + 8, m.y() + 8), QPointF(m.x() + 8, m.y() + 3)}));
      break;
    }
    case Icon::Print: {
      p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(m.x() - 5, m.y() - 8, 10, 5));
      p.drawRoundedRect(QRectF(m.x() - 9, m.y() - 3, 18, 8), 1.5, 1.5);
      // The filled sheet is drawn last because it overlaps the lower edge of the printer's body
      // and has to cover it.
      p.setBrush(c);
      p.drawRect(QRectF(m.x() - 5, m.y() + 2, 10, 6));
      break;
    }
  }
  p.restore();
}

}  // namespace varnel::skingen
