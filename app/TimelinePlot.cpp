/*
 * Paints the cameras' coverage into a bitmap in memory and saves it as a PNG. The earliest and
 * latest second over all rows are found first, so that every row shares one scale, and one small
 * function turns seconds into pixels for ticks, bars and marks alike. Later painting covers
 * earlier: the tick lines lie at the bottom, then each row's base line, its gaps, its pictures and
 * last its clock marks.
 */
#include "app/TimelinePlot.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Color.h"
#include "platform/ui/GdiObjects.h"
#include "records/RecTimeText.h"

namespace varnel {
namespace {

constexpr int32_t kWidth = 1000;
// With these margins 1000 - 80 - 20 = 900 pixels are left for the time axis.
constexpr int32_t kLeft = 80, kRight = 20, kTop = 56, kRowHeight = 26, kBottom = 16;

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void Fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour) {
  OwnedBrush brush(CreateSolidBrush(colour));
  // Every bar is at least one pixel wide, so a stretch too short for the scale still shows: from
  // 100 to 100 fills pixel 100.
  FillRect(dc, RECT{l, t, std::max(r, l + 1), b}, brush.Get());
}

// A tick step that puts a handful of labels on the axis.
int64_t TickStep(int64_t span) {
  // The first step that goes into the span at most 8 times wins. For 100 s, 10 goes in 10 times
  // and is passed over, 15 goes in 6 times and is taken.
  const int64_t steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 21600, 43200, 86400};
  for (int64_t s : steps)
    if (span / s <= 8) return s;
  // Longer spans get whole days: 10 days give 10 / 8 + 1 = 2, a tick every second day.
  return 86400 * (span / 86400 / 8 + 1);
}

}  // namespace

RecTime RecTimeOfValue(int64_t v) {
  RecTime t{};
  t.year = static_cast<uint16_t>(v / 32'140'800);
  v %= 32'140'800;
  t.month = static_cast<uint16_t>(v / 2'678'400);
  v %= 2'678'400;
  t.day = static_cast<uint16_t>(v / 86'400);
  v %= 86'400;
  t.hour = static_cast<uint16_t>(v / 3'600);
  // v still holds the hours here, hence the second remainder: 3725 is hour 1, minute 62 % 60 = 2,
  // second 5.
  t.minute = static_cast<uint16_t>(v / 60 % 60);
  t.second = static_cast<uint16_t>(v % 60);
  return t;
}

bool WriteTimelinePng(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                      const std::string& title, const std::string& path) {
  int64_t first = INT64_MAX, last = INT64_MIN;
  for (const CameraCoverageRow& row : rows)
    for (const CoverageSpan& s : row.spans) {
      first = std::min(first, s.from);
      // A span includes its last second, so its end lies one further on: a span from 100 to 100
      // takes up the second from 100 to 101.
      last = std::max(last, s.to + 1);
    }
  if (rows.empty()) first = 0, last = 1;
  // One row's height is kept even without cameras: 56 + 26 + 16 = 98 pixels.
  const int32_t height = kTop + static_cast<int32_t>(std::max<size_t>(rows.size(), 1)) * kRowHeight + kBottom;
  const int32_t plotWidth = kWidth - kLeft - kRight;
  const auto x = [&](int64_t value) {
    // The product is formed in 64 bits before the division, which would otherwise give 0 for
    // nearly every value. In an hour's recording, second 1800 lands at 80 + 1800 * 900 / 3600 =
    // 530.
    return kLeft + static_cast<int32_t>((value - first) * plotWidth / std::max<int64_t>(last - first, 1));
  };

  // The order of these objects matters: they are destroyed in reverse, so each selection ends
  // before the bitmap or font it holds, and the DC goes last.
  MemoryDc dc;
  OwnedBitmap bitmap(CreateCompatibleBitmap(dc, kWidth, height));
  if (!bitmap) return false;
  SelectedObject<HBITMAP> selected(dc, bitmap.Get());
  OwnedFont font(CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial"));
  SelectedObject<HFONT> selectedFont(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  Fill(dc, 0, 0, kWidth, height, RGB(255, 255, 255));
  TextOut(dc, 8, 6, Wide(title));
  TextOut(dc, kWidth - 330, 6, u"green: pictures   red: gap   orange: clock went back");

  // The axis: a line of ticks with the time of day, the date at the start.
  const int32_t axis = kTop - 6;
  Fill(dc, kLeft, axis, kLeft + plotWidth, axis + 1, RGB(0, 0, 0));
  const int64_t step = TickStep(last - first);
  // The first tick is rounded up to a multiple of the step, so labels fall on round times: from
  // 107 with step 15 it is 120.
  for (int64_t tick = (first + step - 1) / step * step; tick <= last; tick += step) {
    Fill(dc, x(tick), axis - 4, x(tick) + 1, height - kBottom, RGB(225, 225, 225));
    const RecTime t = RecTimeOfValue(tick);
    char label[32];
    std::snprintf(label, sizeof label, "%02u:%02u:%02u", unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
    TextOut(dc, x(tick) - 24, axis - 20, Wide(label));
  }

  for (size_t r = 0; r < rows.size(); ++r) {
    const CameraCoverageRow& row = rows[r];
    const int32_t top = kTop + static_cast<int32_t>(r) * kRowHeight;
    char label[32];
    std::snprintf(label, sizeof label, "CAM %02d", row.camera + 1);
    TextOut(dc, 8, top + 5, Wide(label));
    Fill(dc, kLeft, top + kRowHeight / 2, kLeft + plotWidth, top + kRowHeight / 2 + 1, RGB(160, 160, 160));
    // Gaps are 10 pixels high and pictures 18, and the pictures are painted second, so where
    // rounding makes the two share a pixel the picture wins.
    for (const CoverageSpan& g : row.gaps) Fill(dc, x(g.from), top + 8, x(g.to), top + kRowHeight - 8, RGB(220, 60, 60));
    for (const CoverageSpan& s : row.spans) Fill(dc, x(s.from), top + 4, x(s.to + 1), top + kRowHeight - 4, RGB(40, 160, 70));
    for (const Anomaly& a : anomalies)
      if (a.kind == AnomalyKind::ClockBack && a.camera == row.camera)
        Fill(dc, x(TimeValue(a.at)), top, x(TimeValue(a.at)) + 3, top + kRowHeight, RGB(255, 150, 0));
  }
  return SaveBitmapPng(bitmap.Get(), path);
}

}  // namespace varnel
