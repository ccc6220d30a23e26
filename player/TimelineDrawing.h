#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backup/CameraCoverage.h"
#include "backup/RecordAnomalies.h"
#include "platform/ui/Color.h"
#include "platform/ui/GdiTypes.h"

namespace varnel {

// The recording's time axis across a timeline plot.
struct TimelineAxis {
  int64_t first = 0, last = 1;  // CalendarSeconds; last is one past the last covered second
  int32_t left = 0, width = 1;  // the plot's pixels
  int32_t XOf(int64_t value) const;
  // The second under x, clamped to the axis.
  int64_t TimeAt(int32_t x) const;
};

// One row per camera on the recording's time axis: its pictures (green), the
// stretches it recorded twice because its clock was set back (blue, over the
// green), the gaps between its pictures in recording order (red, under the
// pictures, so a gap whose seconds were recorded again later still shows) and
// the moments its clock went back (orange ticks). A row of the set's clock
// warnings (purple: a part jump, yellow: field counter) and one of its
// damaged stretches (grey, from the picture before to the picture after) when
// there are any; a legend of swatches above. Drawn with the raster layer, for
// a PNG and for the player's timeline window alike.
class TimelineDrawing {
 public:
  static constexpr int32_t kLeft = 80, kRight = 20, kTop = 62, kRowHeight = 26, kBottom = 16;
  // The colours, for the legend and for tests.
  static constexpr COLORREF kPictures = RGB(40, 160, 70), kTwice = RGB(40, 90, 220), kGap = RGB(220, 60, 60),
                            kClockBack = RGB(255, 150, 0), kDamaged = RGB(110, 110, 110), kPartJump = RGB(150, 60, 200),
                            kFieldCounter = RGB(230, 200, 0);

  TimelineDrawing(std::vector<CameraCoverageRow> rows, std::vector<Anomaly> anomalies, std::string title);
  int32_t Height() const;
  TimelineAxis Axis(int32_t width) const;
  // Draws the whole plot into dc at (0, 0), width wide and Height() high.
  void Draw(HDC dc, int32_t width) const;
  // The row under y: a camera (0-based), or -1.
  int CameraAt(int32_t y) const;
  // The seconds a camera's pictures cover more than once (its spans overlap).
  static std::vector<CoverageSpan> RecordedTwice(const CameraCoverageRow& row);
  const std::vector<CameraCoverageRow>& Rows() const { return rows_; }

 private:
  bool HasClockRow() const;
  bool HasDamageRow() const;
  std::vector<CameraCoverageRow> rows_;
  std::vector<Anomaly> anomalies_;
  std::string title_;
};

}  // namespace varnel
