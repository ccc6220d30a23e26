/*
 * Draws boxes, outlines, lines and single pixels into the image behind a device context. The
 * drawing calls find the context by its handle and write through DrawOn, which locks the surface
 * and reports a change only if the lambda returns true. Upright and level shapes and thin lines
 * set pixels directly, while wide slanted lines go through QPainter. MoveToEx and LineTo share the
 * context's current position.
 */
#include <QPainter>
#include <cstdlib>

#include "platform/ui/Gdi.h"
#include "src/SurfaceAccess.h"

namespace varnel {

using namespace raster;

namespace {

// Both corners of the box are inclusive. Clipping keeps the row writes inside the image, and a box
// wholly outside leaves both loops without a step.
void FillBox(QImage& image, QRect box, QRgb colour) {
  box = box.intersected(image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = box.left(); x <= box.right(); ++x) line[x] = colour;
  }
}

void Plot(QImage& image, int x, int y, QRgb colour) {
  if (image.rect().contains(x, y)) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
}

// A one-pixel line without its end point (Bresenham).
void ThinLine(QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
  // dy is kept negative, so error balances the two directions. From (0,0) to (3,1) it starts at 3
  // - 1 = 2, and the pixels set are (0,0), (1,0) and (2,1).
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    Plot(image, x0, y0, colour);
    // Taken once before both tests, as error changes in between; when both hold, the step is
    // diagonal.
    int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void WideLine(QImage& image, int x0, int y0, int x1, int y1, int width, QRgb colour) {
  int before = width / 2;  // the extra pixel of an even width goes left/up
  if (x0 == x1 || y0 == y1) {
    // Unlike ThinLine this includes the end point and extends past both ends: width 3 from (10,5)
    // to (20,5) fills x 9 to 21 and y 4 to 6.
    QRect box(QPoint(std::min(x0, x1) - before, std::min(y0, y1) - before),
              QPoint(std::max(x0, x1) - before + width - 1, std::max(y0, y1) - before + width - 1));
    FillBox(image, box, colour);
    return;
  }
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor::fromRgb(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawLine(x0, y0, x1, y1);
}

}  // namespace

bool FillRect(HDC hdc, const RECT& rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto b = ObjectTable::Instance().Find<BrushObject>(brush.value);
  if (!dc || !b) return false;
  // Nothing to fill still counts as success, but the surface is not reported as changed.
  if (b->hollow || IsRectEmpty(rect)) return true;
  return DrawOn(*dc, [&](QImage& image) {
    // A RECT excludes its right and bottom edge while QRect corners are inclusive, hence the - 1:
    // 0 to 10 fills pixels 0 to 9.
    FillBox(image, QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), ToQRgb(b->colour));
    return true;
  });
}

bool Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto dc = FindDc(hdc);
  if (!dc || right <= left || bottom <= top) return false;
  return DrawOn(*dc, [&](QImage& image) {
    // The fill comes first and covers the whole rectangle, so the outline lies on top of it.
    if (dc->brushObject && !dc->brushObject->hollow)
      FillBox(image, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ToQRgb(dc->brushObject->colour));
    const PenObject* pen = dc->penObject.get();
    if (!pen || pen->style == PS_NULL) return true;
    QRgb colour = ToQRgb(pen->colour);
    int r = right - 1, b = bottom - 1;
    // A thin outline stays inside the rectangle. A wider one is centred on the edge pixels, so
    // width 3 reaches one pixel outside.
    if (pen->width <= 1) {
      FillBox(image, QRect(QPoint(left, top), QPoint(r, top)), colour);
      FillBox(image, QRect(QPoint(left, b), QPoint(r, b)), colour);
      FillBox(image, QRect(QPoint(left, top), QPoint(left, b)), colour);
      FillBox(image, QRect(QPoint(r, top), QPoint(r, b)), colour);
    } else {
      WideLine(image, left, top, r, top, pen->width, colour);
      WideLine(image, r, top, r, b, pen->width, colour);
      WideLine(image, r, b, left, b, pen->width, colour);
      WideLine(image, left, b, left, top, pen->width, colour);
    }
    return true;
  });
}

bool MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* previous) {
  auto dc = FindDc(hdc);
  if (!dc) return false;
  if (previous) *previous = dc->position;
  dc->position = {x, y};
  return true;
}

bool LineTo(HDC hdc, int32_t x, int32_t y) {
  auto dc = FindDc(hdc);
  if (!dc) return false;
  POINT from = dc->position;
  // Moves on before the pen is looked at, so the position advances even if nothing is drawn. A
  // thin line omits its end point, which the next LineTo then sets as its start.
  dc->position = {x, y};
  const PenObject* pen = dc->penObject.get();
  if (!pen || pen->style == PS_NULL) return true;
  return DrawOn(*dc, [&](QImage& image) {
    if (pen->width <= 1) ThinLine(image, from.x, from.y, x, y, ToQRgb(pen->colour));
    else WideLine(image, from.x, from.y, x, y, pen->width, ToQRgb(pen->colour));
    return true;
  });
}

bool SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF colour) {
  auto dc = FindDc(hdc);
  if (!dc) return false;
  return DrawOn(*dc, [&](QImage& image) {
    if (!image.rect().contains(x, y)) return false;
    Plot(image, x, y, ToQRgb(colour));
    return true;
  });
}

COLORREF GetPixel(HDC hdc, int32_t x, int32_t y) {
  auto dc = FindDc(hdc);
  if (!dc || !dc->surface) return CLR_INVALID;
  // Locks by itself instead of using DrawOn, which would report a change for a mere read.
  std::lock_guard lock(dc->surface->mutex);
  const QImage& image = dc->surface->image;
  if (!image.rect().contains(x, y)) return CLR_INVALID;
  return ToColorRef(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
}

}  // namespace varnel
