/*
 * Maps calendar seconds to pixels and paints camera coverage and anomalies as rows on one shared
 * axis. Axis() takes its range from the camera spans, Height() counts the rows, and Draw() uses
 * both. CameraAt() and TimeAt() turn a point in that picture back into a camera and a second. The
 * rows and anomalies stay unchanged after construction, so the same width gives the same axis for
 * drawing and for clicks.
 */
#include "player/TimelineDrawing.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Color.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiObjects.h"

namespace varnel {
namespace {

// Widens byte by byte, which is enough for ASCII such as the labels built in Draw().
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void Fill(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour) {
  OwnedBrush brush(CreateSolidBrush(colour));
  // At least one pixel wide, so a short span stays visible on a long axis.
  FillRect(dc, RECT{l, t, std::max(r, l + 1), b}, brush.Get());
}

// A tick step that puts a handful of labels on the axis.
int64_t TickStep(int64_t span) {
  // The smallest step for which span / step is at most 8: one hour (3600) skips 300, which gives
  // 12, and takes 600, which gives 6.
  const int64_t steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 21600, 43200, 86400};
  for (int64_t s : steps)
    if (span / s <= 8) return s;
  // Past the table, whole days: ten days give 86400 * (10 / 8 + 1), a tick every two days.
  return 86400 * (span / 86400 / 8 + 1);
}

bool IsClockWarning(const Anomaly& a) { return a.kind == AnomalyKind::PartJump || a.kind == AnomalyKind::FieldCounter; }

}  // namespace

int32_t TimelineAxis::XOf(int64_t value) const {
  // For first 100, last 200, left 80 and width 500, second 150 lands on 80 + 50 * 500 / 100 = 330.
  // Values outside the range are not clamped.
  return left + static_cast<int32_t>((value - first) * width / std::max<int64_t>(last - first, 1));
}

int64_t TimelineAxis::TimeAt(int32_t x) const {
  const int32_t into = std::clamp(x - left, 0, std::max(width - 1, 0));
  // The inverse, rounded down: x 330 on an axis from 100 to 200, left 80 and width 500, gives 100
  // + 250 * 100 / 500 = 150. last is exclusive, hence the cap at last - 1.
  return std::min(first + int64_t{into} * (last - first) / std::max(width, 1), last - 1);
}

TimelineDrawing::TimelineDrawing(std::vector<CameraCoverageRow> rows, std::vector<Anomaly> anomalies, std::string title)
    : rows_(std::move(rows)), anomalies_(std::move(anomalies)), title_(std::move(title)) {}

bool TimelineDrawing::HasClockRow() const { return std::any_of(anomalies_.begin(), anomalies_.end(), IsClockWarning); }

bool TimelineDrawing::HasDamageRow() const {
  return std::any_of(anomalies_.begin(), anomalies_.end(),
                     [](const Anomaly& a) { return a.kind == AnomalyKind::Damaged; });
}

std::vector<CoverageSpan> TimelineDrawing::RecordedTwice(const CameraCoverageRow& row) {
  // Each span covers [from, to + 1); where two or more are open at once, the seconds were recorded again.
  std::vector<std::pair<int64_t, int>> edges;
  for (const CoverageSpan& s : row.spans) {
    edges.push_back({s.from, +1});
    edges.push_back({s.to + 1, -1});
  }
  // At equal times -1 sorts before +1, so spans that only touch do not count as overlapping.
  std::sort(edges.begin(), edges.end());
  std::vector<CoverageSpan> twice;
  int open = 0;
  int64_t since = 0;
  for (const auto& [at, step] : edges) {
    const int before = open;
    open += step;
    if (before < 2 && open >= 2) since = at;
    if (before >= 2 && open < 2 && at > since) {
      // Joins a stretch that resumes at once: [0, 20) with [5, 10) and [10, 15) first gives {5,
      // 10}, then extends it to {5, 15}.
      if (!twice.empty() && twice.back().to == since) twice.back().to = at;
      else twice.push_back({since, at});
    }
  }
  return twice;  // [from, to) here
}

int32_t TimelineDrawing::Height() const {
  // Must count the same rows Draw() paints; with none, one row's height is kept.
  const size_t rows = std::max<size_t>(rows_.size() + (HasClockRow() ? 1 : 0) + (HasDamageRow() ? 1 : 0), 1);
  return kTop + static_cast<int32_t>(rows) * kRowHeight + kBottom;
}

TimelineAxis TimelineDrawing::Axis(int32_t width) const {
  TimelineAxis axis;
  int64_t first = INT64_MAX, last = INT64_MIN;
  for (const CameraCoverageRow& row : rows_)
    for (const CoverageSpan& s : row.spans) {
      first = std::min(first, s.from);
      last = std::max(last, s.to + 1);
    }
  // Without spans the axis keeps its default range of 0 to 1.
  if (first < last) axis.first = first, axis.last = last;
  axis.left = kLeft;
  axis.width = std::max(width - kLeft - kRight, 1);
  return axis;
}

int TimelineDrawing::CameraAt(int32_t y) const {
  // Needed because integer division rounds toward zero: y 61 would give -1 / 26 = 0, the first
  // camera's row.
  if (y < kTop) return -1;
  const auto row = static_cast<size_t>((y - kTop) / kRowHeight);
  return row < rows_.size() ? rows_[row].camera : -1;
}

void TimelineDrawing::Draw(HDC dc, int32_t width) const {
  const int32_t height = Height();
  const TimelineAxis axis = Axis(width);
  const auto x = [&](int64_t value) { return axis.XOf(value); };
  OwnedFont font(CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial"));
  SelectedObject<HFONT> selectedFont(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  Fill(dc, 0, 0, width, height, RGB(255, 255, 255));
  TextOut(dc, 8, 6, Wide(title_));
  {
    // The legend: a swatch and its meaning each.
    const std::pair<COLORREF, const char16_t*> legend[] = {{kPictures, u"pictures"},
                                                           {kTwice, u"recorded twice (clock set back)"},
                                                           {kGap, u"gap"},
                                                           {kClockBack, u"clock went back"},
                                                           {kDamaged, u"damaged"},
                                                           {kPartJump, u"part jump"},
                                                           {kFieldCounter, u"field counter"}};
    int32_t at = 8;
    for (const auto& [colour, text] : legend) {
      Fill(dc, at, 25, at + 10, 35, colour);
      TextOut(dc, at + 14, 22, text);
      // The measured width places the next entry, so the font has to be selected by now.
      SIZE extent{};
      GetTextExtentPoint32(dc, text, &extent);
      at += 14 + extent.cx + 14;
    }
  }

  // The axis: a line of ticks with the time of day.
  const int32_t line = kTop - 6;
  Fill(dc, axis.left, line, axis.left + axis.width, line + 1, RGB(0, 0, 0));
  const int64_t step = TickStep(axis.last - axis.first);
  // Rounds the first tick up to a multiple of step: from 1003 with step 600 it is 1602 / 600 * 600
  // = 1200.
  for (int64_t tick = (axis.first + step - 1) / step * step; tick <= axis.last; tick += step) {
    Fill(dc, x(tick), line - 4, x(tick) + 1, height - kBottom, RGB(225, 225, 225));
    const RecTime t = RecTimeOfCalendarSeconds(tick);
    char label[32];
    std::snprintf(label, sizeof label, "%02u:%02u:%02u", unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
    TextOut(dc, x(tick) - 24, line - 16, Wide(label));
  }

  const auto rowFrame = [&](size_t r, const char* label) {
    const int32_t top = kTop + static_cast<int32_t>(r) * kRowHeight;
    TextOut(dc, 8, top + 5, Wide(label));
    Fill(dc, axis.left, top + kRowHeight / 2, axis.left + axis.width, top + kRowHeight / 2 + 1, RGB(160, 160, 160));
    return top;
  };
  for (size_t r = 0; r < rows_.size(); ++r) {
    const CameraCoverageRow& row = rows_[r];
    char label[32];
    std::snprintf(label, sizeof label, "CAM %02d", row.camera + 1);
    const int32_t top = rowFrame(r, label);
    // Pictures in the upper band, gaps in the lower one: seconds recorded
    // again after the clock was set back cover a gap's time without hiding it.
    for (const CoverageSpan& s : row.spans) Fill(dc, x(s.from), top + 3, x(s.to + 1), top + 16, kPictures);
    // t.to is already exclusive, so it takes no + 1, unlike the span ends above. Drawn second to
    // cover the green.
    for (const CoverageSpan& t : RecordedTwice(row)) Fill(dc, x(t.from), top + 3, x(t.to), top + 16, kTwice);
    for (const CoverageSpan& g : row.gaps) Fill(dc, x(g.from), top + 17, x(g.to), top + kRowHeight - 3, kGap);
    for (const Anomaly& a : anomalies_)
      if (a.kind == AnomalyKind::ClockBack && a.camera == row.camera)
        Fill(dc, x(CalendarSeconds(a.at)), top, x(CalendarSeconds(a.at)) + 3, top + kRowHeight, kClockBack);
  }
  size_t next = rows_.size();
  if (HasClockRow()) {
    const int32_t top = rowFrame(next++, "CLOCK");
    for (const Anomaly& a : anomalies_) {
      if (!IsClockWarning(a)) continue;
      const COLORREF colour = a.kind == AnomalyKind::PartJump ? kPartJump : kFieldCounter;
      Fill(dc, x(CalendarSeconds(a.at)), top + 2, x(CalendarSeconds(a.at)) + 3, top + kRowHeight - 2, colour);
    }
  }
  if (HasDamageRow()) {
    const int32_t top = rowFrame(next++, "DAMAGED");
    for (const Anomaly& a : anomalies_) {
      if (a.kind != AnomalyKind::Damaged) continue;
      // From the picture before to the one after; at the set's ends, from or to the axis' end.
      const int32_t from = a.before.year ? x(CalendarSeconds(a.before)) : axis.left;
      const int32_t to = a.at.year ? x(CalendarSeconds(a.at)) : axis.left + axis.width;
      // The ends are ordered here, since a clock set back can put the earlier picture at the later
      // time: from 300 and to 200 fill 200 to 300. Equal ends still give a bar 3 pixels wide.
      Fill(dc, std::min(from, to), top + 3, std::max({from, to, std::min(from, to) + 3}), top + kRowHeight - 3,
           kDamaged);
    }
  }
}

}  // namespace varnel
