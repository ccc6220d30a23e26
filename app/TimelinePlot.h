#pragma once
#include <string>
#include <vector>

#include "backup/CameraCoverage.h"
#include "backup/RecordAnomalies.h"

namespace varnel {

// The player's timeline drawing (TimelineDrawing) written as a PNG. Needs the
// one Application of the process. false when it cannot be written.
bool WriteTimelinePng(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                      const std::string& title, const std::string& path);

}  // namespace varnel
