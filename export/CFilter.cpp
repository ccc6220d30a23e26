#include "export/CFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace varnel {
namespace {

struct Geometry {
  int32_t width = 0, rows = 0;
  size_t pixel = 0, row = 0;
};

// The rows that lie wholly inside the buffer; nothing for other depths.
Geometry GeometryOf(const BITMAPINFOHEADER& h, size_t bytes) {
  Geometry g;
  if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 || h.biWidth > 65536 || h.biHeight == INT32_MIN ||
      h.biCompression != BI_RGB)
    return g;
  g.width = h.biWidth;
  g.pixel = h.biBitCount / 8;
  g.row = DibRowBytes(h.biWidth, h.biBitCount);
  g.rows = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::abs(h.biHeight)), bytes / g.row));
  return g;
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

template <typename F>
void EachComponent(const Geometry& g, uint8_t* pixels, F&& f) {
  for (int32_t r = 0; r < g.rows; ++r) {
    uint8_t* p = pixels + static_cast<size_t>(r) * g.row;
    for (int32_t x = 0; x < g.width; ++x, p += g.pixel)
      for (int c = 0; c < 3; ++c) p[c] = f(p[c]);
  }
}

// A 3 x 3 weighting of every row with both neighbours, from the values the
// picture had before the pass (so the result does not depend on the order
// the pixels are visited in); at the left and right edges the edge pixel
// stands in for the missing neighbour. weigh(centre, sides, diagonals)
// returns the new value.
template <typename F>
void Convolve(const Geometry& g, uint8_t* pixels, F&& weigh) {
  if (g.rows < 3) return;
  const std::vector<uint8_t> before(pixels, pixels + static_cast<size_t>(g.rows) * g.row);
  for (int32_t r = 1; r + 1 < g.rows; ++r) {
    const uint8_t* row = before.data() + static_cast<size_t>(r) * g.row;
    const uint8_t* above = row - g.row;
    const uint8_t* below = row + g.row;
    uint8_t* out = pixels + static_cast<size_t>(r) * g.row;
    for (int32_t x = 0; x < g.width; ++x) {
      const size_t o = static_cast<size_t>(x) * g.pixel;
      const size_t l = x > 0 ? o - g.pixel : o;
      const size_t rt = x + 1 < g.width ? o + g.pixel : o;
      for (int c = 0; c < 3; ++c) {
        const int sides = row[l + c] + row[rt + c] + above[o + c] + below[o + c];
        const int diagonals = above[l + c] + above[rt + c] + below[l + c] + below[rt + c];
        out[o + c] = Clamp(weigh(row[o + c], sides, diagonals));
      }
    }
  }
}

// One pass of the (1 4 6 4 1) kernel along a line of n values `stride`
// apart, into out (16 x the blur, kept in integers until the end).
void BinomialLine(const int* in, int* out, int32_t n, size_t stride) {
  auto at = [&](int32_t i) { return in[static_cast<size_t>(std::clamp(i, 0, n - 1)) * stride]; };
  for (int32_t i = 0; i < n; ++i)
    out[static_cast<size_t>(i) * stride] = at(i - 2) + 4 * at(i - 1) + 6 * at(i) + 4 * at(i + 1) + at(i + 2);
}

// Rounds n / 20 to nearest for any sign.
int DivideBy20(int n) { return n >= 0 ? (n + 10) / 20 : -((-n + 10) / 20); }

int RoundedDivide(int64_t n, int64_t d) { return static_cast<int>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d)); }

}  // namespace

bool CFilter::Brighten(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int step) const {
  if (pixels) EachComponent(GeometryOf(header, bytes), pixels, [step](int c) { return Clamp(c + step); });
  return true;
}

bool CFilter::AdjustContrast(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int step) const {
  if (pixels)
    EachComponent(GeometryOf(header, bytes), pixels, [step](int c) { return Clamp(c + step * (c - 128) / 128); });
  return true;
}

bool CFilter::Sharpen(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes) const {
  if (pixels)
    Convolve(GeometryOf(header, bytes), pixels,
             [](int centre, int sides, int diagonals) { return DivideBy20(28 * centre - sides - diagonals); });
  return true;
}

bool CFilter::Blur(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes) const {
  if (pixels)
    Convolve(GeometryOf(header, bytes), pixels,
             [](int centre, int sides, int diagonals) { return DivideBy20(4 * centre + 3 * sides + diagonals); });
  return true;
}

bool CFilter::Levels(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int black, int white,
                     int gammaHundredths) const {
  if (!pixels || black < 0 || white > 255 || black >= white || gammaHundredths < 1 || gammaHundredths > 1000)
    return true;
  std::array<uint8_t, 256> table{};
  const double exponent = 100.0 / gammaHundredths;
  for (int c = 0; c < 256; ++c) {
    const double v = std::clamp((c - black) / static_cast<double>(white - black), 0.0, 1.0);
    table[static_cast<size_t>(c)] = Clamp(static_cast<int>(std::lround(255.0 * std::pow(v, exponent))));
  }
  EachComponent(GeometryOf(header, bytes), pixels, [&table](int c) { return table[static_cast<size_t>(c)]; });
  return true;
}

bool CFilter::UnsharpMask(const BITMAPINFOHEADER& header, uint8_t* pixels, size_t bytes, int percent) const {
  const Geometry g = GeometryOf(header, bytes);
  if (!pixels || percent <= 0 || g.rows == 0) return true;
  const size_t w = static_cast<size_t>(g.width), h = static_cast<size_t>(g.rows);
  std::vector<int> plane(w * h), across(w * h), blurred(w * h);
  for (int c = 0; c < 3; ++c) {
    for (size_t r = 0; r < h; ++r)
      for (size_t x = 0; x < w; ++x) plane[r * w + x] = pixels[r * g.row + x * g.pixel + static_cast<size_t>(c)];
    for (size_t r = 0; r < h; ++r) BinomialLine(&plane[r * w], &across[r * w], g.width, 1);
    for (size_t x = 0; x < w; ++x) BinomialLine(&across[x], &blurred[x], g.rows, w);
    for (size_t i = 0; i < w * h; ++i) {
      // 256 x (c - blur) is 256 x c - blurred (blurred is 256 x the blur).
      const int64_t detail = 256 * static_cast<int64_t>(plane[i]) - blurred[i];
      const int v = plane[i] + RoundedDivide(detail * percent, 256 * 100);
      pixels[(i / w) * g.row + (i % w) * g.pixel + static_cast<size_t>(c)] = Clamp(v);
    }
  }
  return true;
}

}  // namespace varnel
