#pragma once
#include <string>

#include "backup/BackupFileInfo.h"
#include "backup/EngineState.h"
#include "backup/ScanFailure.h"
#include "platform/StopFlag.h"

namespace varnel {

// The leading area of a recorder backup, and how far past it the first record is looked for.
inline constexpr uint32_t kLeadingAreaBytes = 65'536;
inline constexpr uint32_t kFirstRecordSearchBlocks = 128;

// Indexes one recorder backup file: its first record from the front, its last
// record and data length from the back. Also sets the engine's camera count as
// soon as a first record is found. The error says why the file is not usable:
// "cannot be opened: REASON" (the system's), TooLarge, Malformed. A long empty
// tail is read for seconds: once stop (any thread) is set the scan gives up
// (Stopped).
Result<void> ScanBackupFile(const std::string& path, BackupFileInfo& info, EngineState& engine,
                            const StopFlag& stop = {});

}  // namespace varnel
