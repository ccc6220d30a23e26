#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "backup/BackupFileInfo.h"
#include "backup/LeftOutFile.h"

namespace varnel {

inline constexpr int kMaxSetFiles = 10;

// The files of one recording in playing order: the chosen file, then its parts.
struct BackupSet {
  std::array<BackupFileInfo, kMaxSetFiles> files{};
  int32_t fileCount = 0;
  int32_t currentFile = 0;
  uint64_t totalLength = 0;          // sum of dataLength
  uint64_t lengthBefore = 0;         // sum of dataLength of the files before currentFile
  std::vector<LeftOutFile> leftOut;  // files of the recording's name not in files, in name order
};

}  // namespace varnel
