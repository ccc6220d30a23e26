#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backup/CameraCoverage.h"
#include "backup/RecordAnomalies.h"
#include "platform/ui/GdiObjects.h"

namespace varnel {

// The player's timeline drawing (TimelineDrawing) in a bitmap width wide;
// its height in *height. Needs the one Application of the process.
OwnedBitmap DrawTimelineBitmap(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                               const std::string& title, int32_t width, int32_t* height);

// The same written as a PNG. false when it cannot be written.
bool WriteTimelinePng(const std::vector<CameraCoverageRow>& rows, const std::vector<Anomaly>& anomalies,
                      const std::string& title, const std::string& path);

}  // namespace varnel
