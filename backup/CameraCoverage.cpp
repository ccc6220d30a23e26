/*
 * Gathers the picture times of each camera and turns them into spans, gaps and a picture rate.
 * OnRecord and direct AddPicture calls append to the same per-camera lists, in recording order.
 * Rows only reads those lists and measures each camera against its own usual step.
 */
#include "backup/CameraCoverage.h"

#include <algorithm>
#include <cmath>

#include "records/RecordRules.h"

namespace varnel {

bool CoverageBuilder::OnRecord(const SetRecord& record) {
  if (!record.picture) return true;
  const FrameHeader& h = record.header;
  const int64_t time = CalendarSeconds(RecTimeOf(h));
  // A pair or a composite of four is a picture of each of its cameras.
  const uint32_t grouped = (h.layoutFlags & 3) == 1 ? 2 : (h.layoutFlags & 3) == 2 ? 4 : 1;
  // Rounds down to the first camera of the group: camera 6 in a group of four gives 4, so cameras
  // 4 to 7 get the picture.
  const uint32_t first = h.camera & ~(grouped - 1);
  for (uint32_t c = first; c < first + grouped; ++c) AddPicture(static_cast<int>(c), time);
  return true;
}

void CoverageBuilder::AddPicture(int camera, int64_t time) {
  if (camera >= 0 && static_cast<size_t>(camera) < times_.size()) times_[static_cast<size_t>(camera)].push_back(time);
}

std::vector<CameraCoverageRow> CoverageBuilder::Rows() const {
  std::vector<CameraCoverageRow> rows;
  for (size_t c = 0; c < times_.size(); ++c) {
    const std::vector<int64_t>& t = times_[c];
    if (t.empty()) continue;
    CameraCoverageRow row;
    row.camera = static_cast<int>(c);
    row.pictures = t.size();
    // The camera's own period from its forward steps; a clock that jumped
    // must not stretch it, so the median rather than the mean.
    std::vector<int64_t> steps;
    for (size_t i = 1; i < t.size(); ++i)
      if (t[i] >= t[i - 1]) steps.push_back(t[i] - t[i - 1]);
    double period = 0;
    if (!steps.empty()) {
      std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
      period = static_cast<double>(steps[steps.size() / 2]);
    }
    // A period of 1 gives a limit of 4 seconds; a period of 0, with several pictures a second,
    // falls back to 2.
    const int64_t limit = std::max<int64_t>(kMinGapSeconds, static_cast<int64_t>(std::ceil(period * kGapPeriods)));
    CoverageSpan span{t[0], t[0]};
    for (size_t i = 1; i < t.size(); ++i) {
      const int64_t step = t[i] - span.to;
      if (step >= 0 && step <= limit) {
        span.to = t[i];
        continue;
      }
      row.spans.push_back(span);
      // A step backwards also ends the span but leaves no gap, as no time was skipped.
      if (step > limit) row.gaps.push_back({span.to, t[i]});
      span = {t[i], t[i]};
    }
    row.spans.push_back(span);
    int64_t covered = 0;
    // Both end seconds count, so a span with a single stamp covers 1 second and the divisor below
    // is never 0.
    for (const CoverageSpan& s : row.spans) covered += s.to - s.from + 1;
    row.picturesPerSecond = static_cast<double>(row.pictures) / static_cast<double>(covered);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace varnel
