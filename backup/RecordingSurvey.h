#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "backup/BackupSet.h"
#include "backup/CameraCoverage.h"
#include "backup/RecordAnomalies.h"
#include "backup/TimeIndex.h"

namespace varnel {

// What one forward walk over a set tells an examiner: the time index, each
// camera's coverage and the clock and damage warnings.
struct RecordingSurvey {
  TimeIndex index;
  std::vector<CameraCoverageRow> coverage;
  std::vector<Anomaly> anomalies;
  bool complete = false;  // false when stopped before the end
};

// Bytes of the set's data walked so far and the set's total, now and then.
using SurveyProgress = std::function<void(uint64_t done, uint64_t total)>;

// Walks the whole set once with a reader of its own (the caller's thread);
// stops early when stop turns true.
RecordingSurvey SurveyRecording(const BackupSet& set, int cameraCount, const std::atomic<bool>* stop = nullptr,
                                const SurveyProgress& progress = {});

}  // namespace varnel
