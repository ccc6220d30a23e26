#pragma once
#include <cstdint>

#include "backup/BackupSet.h"

namespace varnel {

// The slider fraction whose seek (SeekToFraction) places the reader on the
// record at offset of file i, and whether it reaches it: a slider seek can
// address a file's offsets only up to its data length, so a record in the
// last stretch of a file (its first-record offset long) is reached from the
// last place the slider can address, walking forward.
struct RecordFraction {
  double fraction = 0;
  bool exact = false;
  uint32_t landsAt = 0;  // the file offset the seek places the reader at
};
RecordFraction SliderFractionForRecord(const BackupSet& set, int file, uint32_t offset);

}  // namespace varnel
