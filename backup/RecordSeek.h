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

// The slider fraction of a block-stream file of data length length whose
// seek starts the block search at the block header at offset (a multiple of
// 512 below length): the seek rounds its target up to the next 512 bytes.
double BlockStreamFractionForBlock(uint32_t length, uint32_t offset);

}  // namespace varnel
