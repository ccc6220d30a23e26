#pragma once
#include <QImage>
#include <mutex>

#include "src/ObjectTable.h"

namespace varnel::raster {

// Runs f(QImage&) on the DC's surface under its lock, then reports the change.
template <typename F>
bool DrawOn(DcObject& dc, F&& f) {
  if (!dc.surface) return false;
  bool drew;
  {
    std::lock_guard lock(dc.surface->mutex);
    drew = f(dc.surface->image);
  }
  if (drew) dc.surface->NotifyChanged();
  return drew;
}

// Hands the rectangle (x, y, w, h) of the source DC's surface, clipped to it,
// with the clipped rectangle's offset to f under the destination's lock.
// Between two surfaces f reads the source where it lies, under both locks;
// on one surface (a DC drawing onto itself) it gets a copy, as the parts may
// overlap.
template <typename F>
bool DrawFrom(DcObject& dest, DcObject& source, QRect rect, F&& f) {
  if (!dest.surface || !source.surface) return false;
  if (dest.surface != source.surface) {
    bool drew;
    {
      std::scoped_lock locks(dest.surface->mutex, source.surface->mutex);
      const QImage& from = source.surface->image;
      const QRect clipped = rect.intersected(from.rect());
      if (clipped.isEmpty()) return false;
      const qsizetype bytesPerPixel = from.depth() / 8;
      // Read-only view: constructing a QImage on const bits copies nothing.
      const QImage part(from.constScanLine(clipped.top()) + clipped.left() * bytesPerPixel, clipped.width(),
                        clipped.height(), from.bytesPerLine(), from.format());
      drew = f(dest.surface->image, part, clipped.topLeft() - rect.topLeft());
    }
    if (drew) dest.surface->NotifyChanged();
    return drew;
  }
  QImage part;
  QRect clipped;
  {
    std::lock_guard lock(source.surface->mutex);
    clipped = rect.intersected(source.surface->image.rect());
    if (clipped.isEmpty()) return false;
    part = source.surface->image.copy(clipped);
  }
  return DrawOn(dest, [&](QImage& image) { return f(image, part, clipped.topLeft() - rect.topLeft()); });
}

}  // namespace varnel::raster
