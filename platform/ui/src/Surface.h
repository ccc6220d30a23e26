#pragma once
#include <QImage>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ui/Color.h"

namespace varnel::raster {

// Pixels that DCs draw into: a bitmap's or a window's. The mutex makes each
// drawing call atomic, so a window can be drawn from an engine thread while the
// user-interface thread presents it. `changed` runs after a call drew (outside
// the lock); windows use it to schedule presenting.
struct Surface {
  std::mutex mutex;
  QImage image;  // Format_RGB32
  std::function<void()> changed;

  void NotifyChanged() {
    if (changed) changed();
  }
};

std::shared_ptr<Surface> MakeSurface(int width, int height);

inline QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ToColorRef(QRgb c) {
  return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c)));
}

}  // namespace varnel::raster
