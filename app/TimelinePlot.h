#pragma once
#include <string>
#include <vector>

#include "backup/CameraCoverage.h"
#include "backup/RecordAnomalies.h"

namespace varnel {

// Draws one row per camera on the recording's time axis (green: pictures,
// red: gaps, orange ticks: the clock going back) and writes it as a PNG.
// Needs the one Application of the process. false when it cannot be written.
bool WriteTimelinePng(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                      const std::string& title, const std::string& path);

// TimeValue seconds back to the date-time they count.
RecTime RecTimeOfValue(int64_t value);

}  // namespace varnel
