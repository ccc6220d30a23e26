#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Dib.h"

namespace varnel {

// The image editor's filters, in place on an uncompressed 24- or 32-bit DIB
// (|biHeight| rows of padded DIB rows, in either row order). Only the first
// three bytes of a pixel change. Pixels beyond `bytes` are never touched; a
// picture of another depth is left as it is. Each returns true: a picture it
// cannot work on is simply not changed. Holds no data.
class CFilter {
 public:
  // Each colour component c + step, clamped to 0..255.
  bool Brighten(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int step) const;
  // c + step * (c - 128) / 128 (truncated toward zero), clamped: with +2 a
  // component moves away from mid-grey by (c - 128) / 64.
  bool AdjustContrast(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int step) const;
  // 1.4 x centre minus 0.05 x each of the eight neighbours, rounded to nearest.
  bool Sharpen(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes) const;
  // (4 x centre + 3 x each side neighbour + each diagonal) / 20, rounded to nearest.
  bool Blur(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes) const;
  // Input levels: black..white stretched to 0..255 (below black 0, above
  // white 255), then the midtones by 255 x v^(1 / gamma) of the stretched
  // fraction v; gamma > 1 lifts the shadows. gammaHundredths is gamma x 100
  // (1..1000); black < white.
  bool Levels(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int black, int white,
              int gammaHundredths) const;
  // Unsharp mask: c + percent / 100 x (c - the 5 x 5 binomial blur of c),
  // rounded to nearest, clamped; the blur is separable (1 4 6 4 1) / 16 each
  // way, with the edge pixels standing in beyond the picture. 0 changes nothing.
  bool UnsharpMask(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int percent) const;
};

}  // namespace varnel
