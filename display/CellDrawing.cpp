/*
 * Works out which part of a picture is shown and where overlay text goes, and draws that text
 * through GDI. The crop and height functions are plain arithmetic on picture sizes; the reduced
 * crop is derived from the whole one so that both show the same area. FitText takes its rectangles
 * from PlaceText and allows for the same margins that DrawOutlinedText applies.
 */
#include "display/CellDrawing.h"

#include <cstdio>

namespace varnel {

// 720 x 288 gives (5, 5, 705, 273) and 640 x 240 gives (5, 5, 630, 230). A width or height of 15
// or less leaves nothing, hence the empty rectangle.
RECT StretchSource(int32_t width, int32_t height) {
  const int32_t h = height < 0 ? -height : height;
  RECT r{5, 5, width > 700 ? width - 15 : width - 10, h > 280 ? h - 15 : h - 10};
  if (r.right <= r.left || r.bottom <= r.top) return {};
  return r;
}

// The crop is taken at full size and then shifted, because its thresholds apply to whole pictures:
// 720 x 288 at one halving gives (2, 2, 352, 136).
RECT ReducedStretchSource(int32_t wholeWidth, int32_t wholeHeight, int halvings) {
  const RECT r = StretchSource(wholeWidth, wholeHeight);
  if (halvings <= 0 || IsRectEmpty(r)) return r;
  const RECT reduced{r.left >> halvings, r.top >> halvings, r.right >> halvings, r.bottom >> halvings};
  if (reduced.right <= reduced.left || reduced.bottom <= reduced.top) return {};
  return reduced;
}

// 720 x 288 becomes 576, and 640 x -120 becomes -240.
int32_t CameraBitmapHeight(int32_t width, int32_t height) {
  const int32_t h = height < 0 ? -height : height;
  return (width > 700 && h < 400) || (width <= 700 && h < 200) ? 2 * height : height;
}

// At 720 x 350 this returns 350, where CameraBitmapHeight returns 700.
int32_t CaptureHeight(int32_t width, int32_t height) {
  const int32_t h = height < 0 ? -height : height;
  return (width > 700 && h < 300) || (width <= 700 && h < 200) ? 2 * height : height;
}

// For a 600 x 400 area at the origin and e = 20, q is 100 and d is 370: the time gets (100, 370,
// 500, 410), the title (0, 0, 400, 60). Positions other than kTimePosition are placed like the
// title.
TextPlacement PlaceText(int position, const RECT& area, int32_t e) {
  const int32_t q = static_cast<int32_t>(static_cast<uint32_t>(area.right - area.left) / 6);
  const int32_t d = (area.bottom - area.top) - e - 10;
  if (position == kTimePosition)
    return {{area.left + q, area.top + d, area.left + 5 * q, area.top + d + 2 * e},
            DT_CENTER | DT_BOTTOM | DT_TABSTOP | DT_NOCLIP | DT_WORD_ELLIPSIS};
  return {{area.left, area.top, area.left + 4 * q, area.top + 3 * e},
          DT_LEFT | DT_TOP | DT_TABSTOP | DT_NOCLIP | DT_WORD_ELLIPSIS};
}

FittedText FitText(int position, const RECT& area, int32_t points, const std::function<int32_t(int32_t)>& widthAt) {
  const auto fits = [&](const RECT& r, int32_t p) { return widthAt(p) <= RectWidth(r) - 2 * kOverlayTextMargin; };
  TextPlacement place = PlaceText(position, area, points);
  if (fits(place.rect, points)) return {place, points};
  // The first round repeats the full size, now across the whole area. The rectangle is placed anew
  // for each size because its vertical edges depend on it. Reaching kSmallestOverlayPoints ends
  // the loop whether or not the text fits.
  for (int32_t p = points;; --p) {
    place = PlaceText(position, area, p);
    place.rect.left = area.left;
    place.rect.right = area.right;
    if (p <= kSmallestOverlayPoints || fits(place.rect, p)) return {place, p};
  }
}

void DrawOutlinedText(HDC dc, const RECT& rect, uint32_t format, COLORREF outline, COLORREF text,
                      std::u16string_view content) {
  const int oldBk = SetBkMode(dc, TRANSPARENT);
  const int oldMap = SetMapMode(dc, MM_TEXT);
  DRAWTEXTPARAMS params{};
  params.iTabLength = 1;
  params.iLeftMargin = kOverlayTextMargin;
  params.iRightMargin = kOverlayTextMargin;
  SetTextColor(dc, outline);
  static constexpr int kOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& o : kOffsets) {
    RECT moved = OffsetRect(rect, o[0], o[1]);
    DrawTextEx(dc, content, &moved, format, &params);
  }
  // The text colour must come last to cover the middle of the four outline passes.
  SetTextColor(dc, text);
  RECT r = rect;
  DrawTextEx(dc, content, &r, format, &params);
  SetBkMode(dc, oldBk);
  SetMapMode(dc, oldMap);
}

std::u16string FormatOverlayTime(const RecTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", unsigned{t.year}, unsigned{t.month},
                unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// A negative height asks GDI for character height instead of cell height: 12 points at 96 dots per
// inch gives -16.
HFONT CreateOverlayFont(HDC dc, int32_t points) {
  return CreateFont(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Arial");
}

}  // namespace varnel
