#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "backup/EngineState.h"
#include "backup/ScanFailure.h"
#include "platform/StopFlag.h"

namespace varnel {

inline constexpr uint32_t kBlockStreamSearchBlocks = 128;

// How far from the end of a block-stream file its backward search starts.
inline constexpr uint64_t kBlockStreamStartDistance = 1'024;

// Indexes a block-stream file into the engine: four cameras, RecorderKind 17,
// startTime, endTime, currentFirst, currentLast and currentLength. The engine
// is changed only when the file is indexed; the error says why it is not
// usable, as ScanBackupFile's. Once stop (any thread) is set the backward
// search gives up.
Result<void> ScanBlockStreamFile(const std::string& path, EngineState& engine, const StopFlag& stop = {});

}  // namespace varnel
