/*
 * Copies pixels from one DC to another or from DIB bits to a DC, with scaling and an optional
 * colour key. For DC sources, DrawFrom hands a callback the target image, the part of the source
 * left after clipping and that part's offset; the callback places it, with ScaledPart doing the
 * mapping when sizes differ. DIB bits are scaled first and then drawn through DrawOn.
 * HalftoneReduce uses the same reduction on plain memory, without a DC.
 */
#include <QPainter>
#include <cstring>

#include "platform/ui/Gdi.h"
#include "src/DibImage.h"
#include "src/SurfaceAccess.h"

namespace varnel {

using namespace raster;

namespace {

// Source mode replaces the target's pixels instead of blending, so the part's fourth byte cannot
// make it translucent. QPainter clips whatever falls outside the target.
void Put(QImage& target, QPoint at, const QImage& part) {
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(at, part);
}

// HALFTONE averages smoothly; other modes pick nearest pixels. At equal size the part itself comes
// back, still sharing its pixel memory, which matters when it is a view of a caller's buffer.
QImage Scale(const QImage& part, int width, int height, int stretchMode) {
  if (part.width() == width && part.height() == height) return part;
  return part.scaled(width, height, Qt::IgnoreAspectRatio,
                     stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
}

// True when neither side grows and at least one shrinks: 100 x 100 to 100 x 50 counts, while an
// equal size or 50 x 200 does not.
bool IsReduction(int32_t width, int32_t height, int32_t sourceWidth, int32_t sourceHeight) {
  return width <= sourceWidth && height <= sourceHeight && (width != sourceWidth || height != sourceHeight);
}

// The halftone reduction of a top-down 32-bit picture read in place: it writes
// opaque pixels whatever the unused byte holds, so no copy is needed first.
QImage ReduceInPlace(const uint8_t* at, int32_t width, int32_t height, size_t rowBytes, int32_t toWidth,
                     int32_t toHeight) {
  // The view borrows the caller's memory. Callers check IsReduction first, so Scale produces a new
  // image and the result does not point into that memory.
  const QImage view(at, width, height, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32);
  return Scale(view, toWidth, toHeight, HALFTONE);
}

// The destination rectangle of the part of a stretched source that remains
// after clipping the source rectangle.
QRect ScaledPart(QRect dest, QSize source, QPoint offset, QSize clipped) {
  // Maps a source distance to a destination coordinate, in 64 bits because the product can exceed
  // an int. Callers make sure sourceLength is above zero. With base 10, length 50 and sourceLength
  // 100, a part 60 wide at offset 20 runs from 20 to 50.
  auto at = [](int base, int d, int length, int sourceLength) {
    return base + static_cast<int>(static_cast<int64_t>(d) * length / sourceLength);
  };
  int left = at(dest.x(), offset.x(), dest.width(), source.width());
  int top = at(dest.y(), offset.y(), dest.height(), source.height());
  int right = at(dest.x(), offset.x() + clipped.width(), dest.width(), source.width());
  int bottom = at(dest.y(), offset.y() + clipped.height(), dest.height(), source.height());
  // A QRect built from two points includes its last pixel, hence the -1. When both edges round to
  // the same coordinate the rectangle comes out empty, which callers test for.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
            int32_t sourceX, int32_t sourceY, uint32_t rop) {
  auto d = FindDc(dest);
  auto s = FindDc(source);
  if (!d || !s || rop != SRCCOPY || width <= 0 || height <= 0) return false;
  return DrawFrom(*d, *s, QRect(sourceX, sourceY, width, height),
                  [&](QImage& target, const QImage& part, QPoint offset) {
                    // Adding the offset keeps the remaining pixels where they would have landed
                    // had nothing been clipped.
                    Put(target, QPoint(x, y) + offset, part);
                    return true;
                  });
}

bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                uint32_t rop) {
  auto d = FindDc(dest);
  auto s = FindDc(source);
  if (!d || !s || rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
    return false;
  int mode = d->stretchMode;
  return DrawFrom(*d, *s, QRect(sourceX, sourceY, sourceWidth, sourceHeight),
                  [&](QImage& target, const QImage& part, QPoint offset) {
                    QRect to = ScaledPart(QRect(x, y, width, height), QSize(sourceWidth, sourceHeight),
                                          offset, part.size());
                    // A thin remainder can shrink to nothing: 5 columns at offset 0 of a source
                    // 100 wide, drawn 10 wide, map to 5 * 10 / 100 = 0. There is then nothing to
                    // scale or draw.
                    if (to.isEmpty()) return false;
                    Put(target, to.topLeft(), Scale(part, to.width(), to.height(), mode));
                    return true;
                  });
}

// Returns sourceHeight once the picture has been scaled and handed to DrawOn, and 0 when an
// argument, the header or the scaling fails.
int32_t StretchDIBits(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                      int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, const void* bits,
                      const BITMAPINFO* info, uint32_t usage, uint32_t rop, size_t bitsBytes) {
  auto d = FindDc(dest);
  if (!d || !info || !bits || usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
  if (width <= 0 || height <= 0) return 0;
  DibShape shape;
  if (!ReadDibShape(info->bmiHeader, bitsBytes, &shape)) return 0;
  QImage scaled;
  // Only a reduction averages into opaque pixels; enlarging keeps the source's fourth byte.
  const bool averaged = d->stretchMode == HALFTONE && IsReduction(width, height, sourceWidth, sourceHeight);
  // The bits can be read in place only if they already look like a top-down 32-bit QImage and the
  // source rectangle lies wholly inside them, as the view has no clipping. The sums are 64-bit so
  // that large offsets cannot wrap past the test. Everything else goes through a converted image.
  if (averaged && !shape.bottomUp && shape.bytesPerPixel == 4 && sourceX >= 0 && sourceY >= 0 &&
      int64_t{sourceX} + sourceWidth <= shape.width && int64_t{sourceY} + sourceHeight <= shape.height) {
    // Address of the rectangle's first pixel: with rowBytes 400, sourceX 8 and sourceY 2 it is 2 *
    // 400 + 8 * 4 = 832 bytes in. The stride stays that of the full DIB row.
    const auto* at = static_cast<const uint8_t*>(bits) + static_cast<size_t>(sourceY) * shape.rowBytes +
                     static_cast<size_t>(sourceX) * 4;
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

// Writes tightly packed rows of toWidth * 4 bytes. No source length is passed, so the caller must
// guarantee height rows at rowBytes apart. An equal size is refused, as it is not a reduction.
bool HalftoneReduce(const uint8_t* source, int32_t width, int32_t height, size_t rowBytes, int32_t toWidth,
                    int32_t toHeight, uint8_t* out, size_t outBytes) {
  if (!source || !out || width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0) return false;
  if (!IsReduction(toWidth, toHeight, width, height) || rowBytes < static_cast<size_t>(width) * 4) return false;
  const size_t outRow = static_cast<size_t>(toWidth) * 4;
  // Dividing avoids a product that could overflow. For a width of 10 a row takes 40 bytes, so 399
  // bytes hold only 9 rows and a height of 10 is refused.
  if (outBytes / outRow < static_cast<size_t>(toHeight)) return false;
  const QImage scaled = ReduceInPlace(source, width, height, rowBytes, toWidth, toHeight);
  if (scaled.isNull() || scaled.width() != toWidth || scaled.height() != toHeight) return false;
  for (int32_t row = 0; row < toHeight; ++row) std::memcpy(out + row * outRow, scaled.constScanLine(row), outRow);
  return true;
}

bool TransparentBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                    int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                    COLORREF key) {
  auto d = FindDc(dest);
  auto s = FindDc(source);
  if (!d || !s || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  // The key is compared on its 24 colour bits alone, so the fourth byte of a source pixel does not
  // affect the match.
  const QRgb keyRgb = ToQRgb(key) & 0xFFFFFFu;
  return DrawFrom(*d, *s, QRect(sourceX, sourceY, sourceWidth, sourceHeight),
                  [&](QImage& target, const QImage& part, QPoint offset) {
                    QRect to = ScaledPart(QRect(x, y, width, height), QSize(sourceWidth, sourceHeight),
                                          offset, part.size());
                    if (to.isEmpty()) return false;
                    // Nearest-pixel scaling is used whatever the DC's stretch mode. Smoothing
                    // would mix the key with its neighbours, and the mixed pixels would no longer
                    // match it, leaving a fringe.
                    QImage scaled = Scale(part, to.width(), to.height(), COLORONCOLOR);
                    // The loop writes scan lines directly, without QPainter's clipping, so it must
                    // stay inside the target. If to starts at x = -4, drawing starts at column 0
                    // and reads scaled column 4.
                    QRect visible = to.intersected(target.rect());
                    for (int ty = visible.top(); ty <= visible.bottom(); ++ty) {
                      const auto* src = reinterpret_cast<const QRgb*>(scaled.constScanLine(ty - to.top()));
                      auto* dst = reinterpret_cast<QRgb*>(target.scanLine(ty));
                      for (int tx = visible.left(); tx <= visible.right(); ++tx) {
                        QRgb pixel = src[tx - to.left()];
                        // Pixels of the key colour leave the target as it was; the others are
                        // written with the top byte set to 255, the opaque form.
                        if ((pixel & 0xFFFFFFu) != keyRgb) dst[tx] = pixel | 0xFF000000u;
                      }
                    }
                    return true;
                  });
}

}  // namespace varnel
