#pragma once
#include <cstdint>
#include <vector>

#include "backup/SetRecordWalk.h"

namespace varnel {

// Where each camera has pictures. Times are CalendarSeconds; the stamps
// are whole seconds, so no gap shorter than kMinGapSeconds is told apart from
// the stamps' own steps.
struct CoverageSpan {
  int64_t from = 0, to = 0;
};
struct CameraCoverageRow {
  int camera = 0;  // 0-based
  uint64_t pictures = 0;
  double picturesPerSecond = 0;     // over the seconds its spans cover
  std::vector<CoverageSpan> spans;  // with pictures, in recording order
  std::vector<CoverageSpan> gaps;   // between spans, where time moved on
};

class CoverageBuilder : public SetRecordVisitor {
 public:
  static constexpr int64_t kMinGapSeconds = 2;
  static constexpr int64_t kGapPeriods = 4;  // a gap is longer than this many of the camera's periods

  bool OnRecord(const SetRecord& record) override;
  // A picture of camera (0-based) stamped time (TimeValue seconds), in
  // recording order: what OnRecord notes, for records of other kinds.
  void AddPicture(int camera, int64_t time);
  // The rows of the cameras with pictures, by camera.
  std::vector<CameraCoverageRow> Rows() const;

 private:
  std::vector<std::vector<int64_t>> times_ = std::vector<std::vector<int64_t>>(32);
};

}  // namespace varnel
