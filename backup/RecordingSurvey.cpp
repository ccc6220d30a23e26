/*
 * Hands each record of a single walk to three collectors, so the set is read once for all of them.
 * The time index is filled in place inside the result, while coverage and anomalies gather in the
 * walk object and are taken over when the walk has ended.
 */
#include "backup/RecordingSurvey.h"
#include <algorithm>

namespace varnel {
namespace {

class SurveyWalk : public SetRecordVisitor {
 public:
  // Set, index and progress are held by reference and must outlive the walk.
  SurveyWalk(const BackupSet& set, TimeIndex& index, const SurveyProgress& progress)
      : set_(set), index_(index), progress_(progress) {}

  bool OnRecord(const SetRecord& record) override {
    index_.OnRecord(record);
    coverage.OnRecord(record);
    anomalies.OnRecord(record);
    if (progress_ && ++sinceProgress_ >= kProgressRecords) {
      sinceProgress_ = 0;
      uint64_t done = record.offset;
      for (int f = 0; f < record.file && f < kMaxSetFiles; ++f) done += set_.files[f].dataLength;
      // Whole parts before this one plus the offset in it: 1000 bytes of earlier data and offset
      // 300 give 1300. Offsets count from the start of the file, not of its data, so the sum is
      // capped at the total.
      progress_(std::min(done, set_.totalLength), set_.totalLength);
    }
    return true;
  }
  void OnDamaged(int file, uint32_t offset, uint32_t bytes) override { anomalies.OnDamaged(file, offset, bytes); }

  CoverageBuilder coverage;
  AnomalyFinder anomalies;

 private:
  static constexpr uint32_t kProgressRecords = 4096;
  const BackupSet& set_;
  TimeIndex::Builder index_;
  const SurveyProgress& progress_;
  uint32_t sinceProgress_ = 0;
};

}  // namespace

RecordingSurvey SurveyRecording(const BackupSet& set, int cameraCount, const std::atomic<bool>* stop,
                                const SurveyProgress& progress) {
  RecordingSurvey survey{TimeIndex(set, cameraCount), {}, {}, false};
  SurveyWalk walk(set, survey.index, progress);
  WalkSetRecords(set, cameraCount, walk, 0, 0, stop);
  // Read again after the walk, so a stop raised just as it ends also counts as stopped.
  survey.complete = !(stop && stop->load());
  survey.coverage = walk.coverage.Rows();
  survey.anomalies = walk.anomalies.Found();
  // The calls during the walk come once in 4096 records and seldom fall on the end; this one
  // brings the progress to the total.
  if (progress && survey.complete) progress(set.totalLength, set.totalLength);
  return survey;
}

}  // namespace varnel
