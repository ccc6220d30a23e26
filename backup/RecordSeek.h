#pragma once
#include <cstdint>

#include "backup/BackupSet.h"

namespace varnel {

// The slider fraction whose seek (SeekTargetOfFraction) places the reader on the
// record at offset of file i, and whether it reaches it: a slider seek
// addresses a file's records from its first to its last, so a record outside
// them is reached from the nearest place it can address, walking forward.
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
