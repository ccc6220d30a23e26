#pragma once
#include <string>

#include "backup/EngineState.h"

namespace varnel {

// The anomalies of an indexed recorder backup as a JSON array, from a walk
// over all its records.
std::string AnomaliesJson(const EngineState& engine);

}  // namespace varnel
