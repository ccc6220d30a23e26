#include "backup/RecordSeek.h"

#include <algorithm>

#include "records/FrameHeader.h"

namespace varnel {

RecordFraction SliderFractionForRecord(const BackupSet& set, int file, uint32_t offset) {
  RecordFraction out;
  if (file < 0 || file >= set.fileCount || file >= kMaxSetFiles || set.totalLength == 0) return out;
  uint64_t before = 0;
  for (int i = 0; i < file; ++i) before += set.files[i].dataLength;
  const BackupFileInfo& info = set.files[file];
  const uint64_t length = info.dataLength;
  // The seek rounds the distance down to its block: aim half a block into
  // the record's first block so that rounding either way stays inside it.
  uint64_t distance = (offset > info.firstRecord ? offset - info.firstRecord : 0) + kBlockSize / 2;
  out.exact = offset >= info.firstRecord && offset <= info.lastRecord;
  if (distance > length) distance = length;
  const uint64_t at = std::min<uint64_t>(info.firstRecord + distance - distance % kBlockSize, info.lastRecord);
  out.landsAt = static_cast<uint32_t>(at);
  out.fraction = static_cast<double>(before + distance) / static_cast<double>(set.totalLength);
  if (out.fraction > 1) out.fraction = 1;
  return out;
}

double BlockStreamFractionForBlock(uint32_t length, uint32_t offset) {
  if (length == 0 || offset == 0) return 0;
  // Half a block short: whichever way the product rounds, it rounds up to offset.
  return (static_cast<double>(offset) - 256) / length;
}

}  // namespace varnel
