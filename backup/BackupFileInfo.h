#pragma once
#include <cstdint>
#include <string>

#include "records/RecTime.h"
#include "records/RecordRules.h"

namespace varnel {

// The index entry of one file of a recording.
struct BackupFileInfo {
  std::string path;         // full path as opened; fits the 260-unit path field whole
  uint32_t fileSize = 0;    // low 32 bits
  uint32_t dataLength = 0;  // first record to the end of the last block with a picture end: the slider share
  uint32_t firstRecord = 0;
  uint32_t lastRecord = 0;
  uint32_t hasAudio = 0;  // recorder types 3 and 4 only
  RecorderKind recorderKind = 0;
  RecTime startTime{};
  RecTime endTime{};
};

}  // namespace varnel
