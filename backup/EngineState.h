#pragma once
#include <atomic>
#include <cstdint>

#include "backup/BackupSet.h"
#include "records/RecTime.h"
#include "records/RecordRules.h"

namespace varnel {

// The index of the open recording and the copies of the entry of the file
// being played. The playback engine adds its own fields (the play mode, the
// requests of the other threads) in its state. The index fields are written
// while the engine's threads are stopped or by the loading thread itself; the
// fields that the other threads read or write while it runs are atomic.
struct EngineState {
  EngineState() = default;
  EngineState(const EngineState&) = delete;
  EngineState& operator=(const EngineState&) = delete;

  BackupSet set;

  // The file being played: copies of its entry (block-stream files are
  // indexed straight into these).
  uint32_t currentFirst = 0;
  uint32_t currentLast = 0;
  uint32_t currentLength = 0;
  // Read by the display thread while the loading thread switches files.
  std::atomic<RecorderKind> recorderKind{0};
  int32_t cameraCount = 0;  // 4, 8 or 16, from the last first record found

  // The recording's start and end.
  RecTime startTime{};
  RecTime endTime{};

  std::atomic<uint32_t> curRecord{0};  // file offset of the current record
};

}  // namespace varnel
