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

// Copies the rectangle (x, y, w, h) of the source DC's surface, clipped to it,
// and hands the copy with the clipped rectangle's offset to f under the
// destination's lock. Works when both DCs draw onto the same surface.
template <typename F>
bool DrawFrom(DcObject& dest, DcObject& source, QRect rect, F&& f) {
  if (!dest.surface || !source.surface) return false;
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
