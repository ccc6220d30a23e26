#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backup/CameraCoverage.h"
#include "backup/RecordAnomalies.h"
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

// One row per camera on the recording's time axis (green: pictures, red:
// gaps, orange ticks: the camera's clock went back) and, when the clock
// misbehaved between parts or against the field counters, a row of those
// warnings (purple: a part jump, yellow: field counter). Drawn with the
// raster layer, for a PNG and for the player's timeline window alike.
class TimelineDrawing {
 public:
  static constexpr int32_t kLeft = 80, kRight = 20, kTop = 62, kRowHeight = 26, kBottom = 16;

  TimelineDrawing(std::vector<CameraCoverageRow> rows, std::vector<Anomaly> anomalies, std::string title);
  int32_t Height() const;
  TimelineAxis Axis(int32_t width) const;
  // Draws the whole plot into dc at (0, 0), width wide and Height() high.
  void Draw(HDC dc, int32_t width) const;
  // The row under y: a camera (0-based), or -1.
  int CameraAt(int32_t y) const;
  const std::vector<CameraCoverageRow>& Rows() const { return rows_; }

 private:
  bool HasClockRow() const;
  std::vector<CameraCoverageRow> rows_;
  std::vector<Anomaly> anomalies_;
  std::string title_;
};

}  // namespace varnel
