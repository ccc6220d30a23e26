#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "backup/EngineState.h"
#include "backup/ScanFailure.h"
#include "platform/OpticalDrives.h"

namespace varnel {

inline constexpr uint32_t kBlockStreamSearchBlocks = 128;

// How far from the end of a block-stream file its backward search starts. On
// optical media the search starts well before the end, by a step that grows
// with the file; elsewhere two blocks before the end.
uint64_t BlockStreamStartDistance(uint32_t fileSize, bool onOpticalDrive);

// Indexes a block-stream file into the engine: four cameras, RecorderKind 17,
// startTime, endTime, currentFirst, currentLast and currentLength. The engine
// is changed only when the file is indexed. 1 indexed, 0 not usable. Once
// stop (any thread) is set the backward search gives up.
int ScanBlockStreamFile(const std::string& path, EngineState& engine, const OpticalDrives& drives,
                        ScanFailure* failure = nullptr, const std::atomic<bool>* stop = nullptr);
int ScanBlockStreamFile(const std::string& path, EngineState& engine);

}  // namespace varnel
