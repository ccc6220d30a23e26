/*
 * Copies and stretches pixels onto a device context, from another context or from DIB memory.
 * BitBlt, StretchBlt and TransparentBlt hand DrawFrom a callback that receives the target image,
 * the usable part of the source and that part's offset in the requested rectangle. StretchDIBits
 * has no source context: it reads the caller's bits and draws through DrawOn, with a direct path
 * for halftone reductions. The stretch mode is taken from the destination context, and SRCCOPY is
 * the one raster operation accepted where a caller passes one.
 */
#include <QPainter>
#include <cstring>

#include "platform/ui/Gdi.h"
#include "platform/ui/HalftoneReduce.h"
#include "src/DibImage.h"
#include "src/SurfaceAccess.h"

namespace varnel {

using namespace raster;

namespace {

// Source mode replaces the target's pixels instead of blending with them. The painter clips to the
// image, so the position may be negative or the part may reach past the edge.
void Put(QImage& target, QPoint at, const QImage& part) {
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(at, part);
}

QImage Scale(const QImage& part, int width, int height, int stretchMode) {
  // At equal size the part itself is returned, sharing its pixels; callers may not assume a fresh
  // image.
  if (part.width() == width && part.height() == height) return part;
  return part.scaled(width, height, Qt::IgnoreAspectRatio,
                     stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
}

// Neither side may grow and at least one must shrink: 100x100 to 50x100 counts, while 100x100 to
// 50x200 or to 100x100 does not.
bool IsReduction(int32_t width, int32_t height, int32_t sourceWidth, int32_t sourceHeight) {
  return width <= sourceWidth && height <= sourceHeight && (width != sourceWidth || height != sourceHeight);
}

// The toolkit's reduction, for what the reducer does not take.
QImage ReduceInPlace(const uint8_t* at, int32_t width, int32_t height, size_t rowBytes, int32_t toWidth,
                     int32_t toHeight) {
  // The view borrows the caller's pixels. Its caller has already checked IsReduction, so the sizes
  // differ and Scale builds a new image instead of returning the view.
  const QImage view(at, width, height, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32);
  return Scale(view, toWidth, toHeight, HALFTONE);
}

// Surfaces the reduction may write into as they are: 32-bit, the fourth byte opaque.
bool TakesOpaque32(const QImage& image) {
  // With the fourth byte at 255, plain and premultiplied colours have the same bytes, so one
  // writer serves all three formats.
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// The destination rectangle of the part of a stretched source that remains
// after clipping the source rectangle.
QRect ScaledPart(QRect dest, QSize source, QPoint offset, QSize clipped) {
  // Edges are scaled rather than widths, so neighbouring parts meet without gap or overlap. For a
  // source 100 wide drawn 50 wide at x 10, a part at offset 20 with width 60 gets left 10 + 20 *
  // 50 / 100 = 20 and right 10 + 80 * 50 / 100 = 50. The product is formed in 64 bits to avoid
  // overflow.
  auto at = [](int base, int d, int length, int sourceLength) {
    return base + static_cast<int>(static_cast<int64_t>(d) * length / sourceLength);
  };
  int left = at(dest.x(), offset.x(), dest.width(), source.width());
  int top = at(dest.y(), offset.y(), dest.height(), source.height());
  int right = at(dest.x(), offset.x() + clipped.width(), dest.width(), source.width());
  int bottom = at(dest.y(), offset.y() + clipped.height(), dest.height(), source.height());
  // QRect's corner constructor takes inclusive corners, hence the minus one.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX, int32_t sourceY,
            uint32_t rop) {
  auto d = FindDc(dest);
  auto s = FindDc(source);
  if (!d || !s || rop != SRCCOPY || width <= 0 || height <= 0) return false;
  return DrawFrom(*d, *s, QRect(sourceX, sourceY, width, height),
                  [&](QImage& target, const QImage& part, QPoint offset) {
                    // The offset keeps the remaining pixels in place: with x at 20 and 5 columns
                    // cut from the left, drawing starts at 25.
                    Put(target, QPoint(x, y) + offset, part);
                    return true;
                  });
}

bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t rop) {
  auto d = FindDc(dest);
  auto s = FindDc(source);
  if (!d || !s || rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  int mode = d->stretchMode;
  return DrawFrom(*d, *s, QRect(sourceX, sourceY, sourceWidth, sourceHeight),
                  [&](QImage& target, const QImage& part, QPoint offset) {
                    QRect to =
                        ScaledPart(QRect(x, y, width, height), QSize(sourceWidth, sourceHeight), offset, part.size());
                    // A thin remainder can shrink to nothing: one column at offset 0, scaled from
                    // 100 to 50, has both edges at 0.
                    if (to.isEmpty()) return false;
                    Put(target, to.topLeft(), Scale(part, to.width(), to.height(), mode));
                    return true;
                  });
}

int32_t StretchDIBits(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                      int32_t sourceWidth, int32_t sourceHeight, const void* bits, const BITMAPINFO* info,
                      uint32_t usage, uint32_t rop, size_t bitsBytes) {
  auto d = FindDc(dest);
  if (!d || !info || !bits || usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
  if (width <= 0 || height <= 0) return 0;
  DibShape shape;
  if (!ReadDibShape(info->bmiHeader, bitsBytes, &shape)) return 0;
  QImage scaled;
  // Only a reduction averages into opaque pixels; enlarging keeps the source's fourth byte.
  const bool averaged = d->stretchMode == HALFTONE && IsReduction(width, height, sourceWidth, sourceHeight);
  // The direct path does pointer arithmetic on the caller's bits without clipping, so the source
  // rectangle must lie wholly inside a top-down 32-bit DIB. The sums use 64 bits so that a huge
  // offset cannot wrap. IsReduction has already ensured positive source sizes, since width and
  // height are positive here.
  if (averaged && !shape.bottomUp && shape.bytesPerPixel == 4 && sourceX >= 0 && sourceY >= 0 &&
      int64_t{sourceX} + sourceWidth <= shape.width && int64_t{sourceY} + sourceHeight <= shape.height) {
    const auto* at = static_cast<const uint8_t*>(bits) + static_cast<size_t>(sourceY) * shape.rowBytes +
                     static_cast<size_t>(sourceX) * 4;
    // Straight into the surface where the cell lies wholly on it: the
    // picture's one copy from the decoder to the screen.
    bool reduced = false;
    DrawOn(*d, [&](QImage& target) {
      // The reducer writes raw memory with no painter to clip it, so the whole cell must be inside
      // the target.
      if (!TakesOpaque32(target) || !target.rect().contains(QRect(x, y, width, height))) return false;
      const auto row = static_cast<size_t>(target.bytesPerLine());
      uint8_t* to = target.bits() + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 4;
      // Bytes from the first written pixel to the end of the image. With 400-byte rows, x 10 and y
      // 2 the start is 840, leaving 39160 of 40000.
      const size_t room =
          static_cast<size_t>(target.sizeInBytes()) - (static_cast<size_t>(y) * row + static_cast<size_t>(x) * 4);
      reduced = HalftoneReduce(at, sourceWidth, sourceHeight, shape.rowBytes, width, height, to, row, room);
      return reduced;
    });
    if (reduced) return sourceHeight;
    scaled = QImage(width, height, QImage::Format_RGB32);
    // Second try, into an image of its own, for when the surface could not be written directly;
    // Put then clips it. If the reducer declines again, the toolkit scales instead.
    if (scaled.isNull() ||
        !HalftoneReduce(at, sourceWidth, sourceHeight, shape.rowBytes, width, height, scaled.bits(),
                        static_cast<size_t>(scaled.bytesPerLine()), static_cast<size_t>(scaled.sizeInBytes())))
      scaled = ReduceInPlace(at, sourceWidth, sourceHeight, shape.rowBytes, width, height);
  } else {
    QImage part = DibRectToImage(shape, bits, sourceX, sourceY, sourceWidth, sourceHeight);
    if (part.isNull()) return 0;
    scaled = Scale(part, width, height, d->stretchMode);
  }
  if (scaled.isNull()) return 0;
  DrawOn(*d, [&](QImage& target) {
    Put(target, QPoint(x, y), scaled);
    return true;
  });
  return sourceHeight;
}

bool TransparentBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                    int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, COLORREF key) {
  auto d = FindDc(dest);
  auto s = FindDc(source);
  if (!d || !s || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  // The fourth byte is masked off here and in the loop, so the key matches by colour alone.
  const QRgb keyRgb = ToQRgb(key) & 0xFFFFFFu;
  return DrawFrom(*d, *s, QRect(sourceX, sourceY, sourceWidth, sourceHeight),
                  [&](QImage& target, const QImage& part, QPoint offset) {
                    QRect to =
                        ScaledPart(QRect(x, y, width, height), QSize(sourceWidth, sourceHeight), offset, part.size());
                    if (to.isEmpty()) return false;
                    // Nearest-pixel scaling keeps the source's exact colours; smoothing would mix
                    // the key into the edges, and those mixed pixels would no longer match it.
                    QImage scaled = Scale(part, to.width(), to.height(), COLORONCOLOR);
                    QRect visible = to.intersected(target.rect());
                    for (int ty = visible.top(); ty <= visible.bottom(); ++ty) {
                      // The scaled image starts at the unclipped corner: if to.top() is -3, target
                      // row 0 reads scaled row 3. An empty intersection has its bottom above its
                      // top, so neither loop runs.
                      const auto* src = reinterpret_cast<const QRgb*>(scaled.constScanLine(ty - to.top()));
                      auto* dst = reinterpret_cast<QRgb*>(target.scanLine(ty));
                      for (int tx = visible.left(); tx <= visible.right(); ++tx) {
                        QRgb pixel = src[tx - to.left()];
                        if ((pixel & 0xFFFFFFu) != keyRgb) dst[tx] = pixel | 0xFF000000u;
                      }
                    }
                    return true;
                  });
}

}  // namespace varnel
