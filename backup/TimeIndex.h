#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "backup/BackupSet.h"
#include "backup/SetRecordWalk.h"
#include "records/RecTime.h"

namespace varnel {

// Where a time lies in a recording.
enum class TimePlace { Inside, Before, After, Empty };

struct TimeLookup {
  TimePlace place = TimePlace::Empty;
  int file = 0;  // the first picture at or after the time, when Inside
  uint32_t offset = 0;
  RecTime time{};
};

// A sparse table of recording time -> record, one entry every kStride
// pictures, at the first picture of each file and wherever the clock went
// back. The clock going back splits the recording into runs of pictures
// whose times never decrease; in each run a binary search over the entries
// and a short walk find its first picture at or after a time, and the
// answer is the one of those closest to the time (the earliest run on a tie):
// the examiner asking for 09:59:49 wants the picture stamped so, even when a
// later-stamped part was recorded before it.
class TimeIndex {
 public:
  static constexpr uint32_t kStride = 64;

  struct Entry {
    int64_t time;  // CalendarSeconds of the entry's picture
    int file;
    uint32_t offset;
  };

  // The builder's side: fed by a walk of the whole set, in order.
  class Builder : public SetRecordVisitor {
   public:
    explicit Builder(TimeIndex& index) : index_(index) {}
    bool OnRecord(const SetRecord& record) override;

   private:
    TimeIndex& index_;
    uint32_t sinceEntry_ = 0;
    int lastFile_ = -1;
    int64_t lastTime_ = INT64_MIN;
  };

  // Builds the table with a walk of its own (the caller's thread).
  static TimeIndex Build(const BackupSet& set, int cameraCount, const std::atomic<bool>* stop = nullptr);
  TimeIndex() = default;
  TimeIndex(const BackupSet& set, int cameraCount) : set_(set), cameraCount_(cameraCount) {}

  // The first picture at or after t in recording order; reads the records
  // after the entry found with a reader of its own. Const and safe from any
  // thread once built.
  TimeLookup Find(const RecTime& t) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  uint64_t PictureCount() const { return pictures_; }
  // Runs of non-decreasing time: the index of each run's first entry.
  const std::vector<size_t>& Runs() const { return runs_; }

 private:
  BackupSet set_;
  int cameraCount_ = 0;
  std::vector<Entry> entries_;
  std::vector<size_t> runs_;
  uint64_t pictures_ = 0;
  int64_t minTime_ = INT64_MAX;
  int64_t maxTime_ = INT64_MIN;
};

}  // namespace varnel
