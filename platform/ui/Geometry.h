#pragma once
#include <cstdint>

namespace varnel {

struct POINT {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

// Left and top inclusive, right and bottom exclusive.
struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

constexpr int32_t RectWidth(const RECT& r) { return r.right - r.left; }
constexpr int32_t RectHeight(const RECT& r) { return r.bottom - r.top; }
constexpr bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
constexpr bool PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
constexpr RECT OffsetRect(RECT r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
constexpr RECT InflateRect(RECT r, int32_t dx, int32_t dy) {
  return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}
// The smallest rectangle holding both; an empty one adds nothing.
constexpr RECT UnionRect(const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) return b;
  if (IsRectEmpty(b)) return a;
  return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
          a.bottom > b.bottom ? a.bottom : b.bottom};
}
// The common part, or an empty rectangle.
constexpr RECT IntersectRect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  return IsRectEmpty(r) ? RECT{} : r;
}

// a * b / c rounded to nearest, as font heights are computed from points.
// Returns -1 when c is 0 or the result does not fit.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace varnel
