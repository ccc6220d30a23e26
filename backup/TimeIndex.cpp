#include "backup/TimeIndex.h"

#include <algorithm>

#include "records/RecordRules.h"

namespace varnel {

bool TimeIndex::Builder::OnRecord(const SetRecord& record) {
  if (!record.picture) return true;
  const int64_t time = CalendarSeconds(RecTimeOf(record.header));
  const bool wentBack = time < lastTime_;
  if (wentBack || record.file != lastFile_ || sinceEntry_ >= kStride) {
    if (wentBack || index_.runs_.empty()) index_.runs_.push_back(index_.entries_.size());
    index_.entries_.push_back({time, record.file, record.offset});
    sinceEntry_ = 0;
    lastFile_ = record.file;
  }
  lastTime_ = time;
  ++sinceEntry_;
  ++index_.pictures_;
  index_.minTime_ = std::min(index_.minTime_, time);
  index_.maxTime_ = std::max(index_.maxTime_, time);
  return true;
}

TimeIndex TimeIndex::Build(const BackupSet& set, int cameraCount, const std::atomic<bool>* stop) {
  TimeIndex index(set, cameraCount);
  Builder builder(index);
  WalkSetRecords(set, cameraCount, builder, 0, 0, stop);
  return index;
}

namespace {

// Walks from an entry to the first picture at or after a time, within the
// entry's run: a picture earlier than the one before it starts the next run.
class FirstAtOrAfter : public SetRecordVisitor {
 public:
  explicit FirstAtOrAfter(int64_t wanted) : wanted_(wanted) {}
  bool OnRecord(const SetRecord& record) override {
    if (!record.picture) return true;
    const RecTime time = RecTimeOf(record.header);
    const int64_t value = CalendarSeconds(time);
    if (value < last_) return false;
    last_ = value;
    if (value < wanted_) return true;
    found = TimeLookup{TimePlace::Inside, record.file, record.offset, time};
    return false;
  }
  std::optional<TimeLookup> found;

 private:
  int64_t wanted_;
  int64_t last_ = INT64_MIN;
};

}  // namespace

TimeLookup TimeIndex::Find(const RecTime& t) const {
  if (entries_.empty()) return {};
  const int64_t wanted = CalendarSeconds(t);
  if (wanted < minTime_) return {TimePlace::Before};
  if (wanted > maxTime_) return {TimePlace::After};
  std::optional<TimeLookup> best;
  for (size_t r = 0; r < runs_.size(); ++r) {
    const auto begin = entries_.begin() + static_cast<std::ptrdiff_t>(runs_[r]);
    const auto end =
        r + 1 < runs_.size() ? entries_.begin() + static_cast<std::ptrdiff_t>(runs_[r + 1]) : entries_.end();
    // The last entry before the time; the answer lies between it and the next.
    const auto after = std::partition_point(begin, end, [wanted](const Entry& e) { return e.time < wanted; });
    const Entry& from = after == begin ? *begin : *(after - 1);
    if (best && from.time >= CalendarSeconds(best->time)) continue;  // this run cannot come closer
    FirstAtOrAfter walk(wanted);
    WalkSetRecords(set_, cameraCount_, walk, from.file, from.offset);
    if (walk.found && (!best || CalendarSeconds(walk.found->time) < CalendarSeconds(best->time))) best = walk.found;
  }
  if (best) return *best;
  return {TimePlace::After};  // only when the files changed under the index
}

}  // namespace varnel
