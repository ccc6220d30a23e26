#pragma once
#include <cstdint>

#include "backup/FileIO.h"
#include "records/FrameHeader.h"

namespace varnel {

// Moves a direct-mode reader to offset and reads one whole block; false on a
// failed move or a short read.
inline bool ReadBlockAt(FileIO& reader, uint64_t offset, uint8_t (&block)[kBlockSize]) {
  if (offset > UINT32_MAX) return false;
  if (!reader.Seek(SeekOrigin::Begin, static_cast<int32_t>(static_cast<uint32_t>(offset)))) return false;
  return reader.Read(block, kBlockSize) == kBlockSize;
}

// The picture end marker 0xFF 0xD9 as stored in byte-reversed words: the pair
// 0xD9, 0xFF at an even offset of the block.
inline bool HasPictureEnd(const uint8_t (&block)[kBlockSize]) {
  for (uint32_t at = 0; at < kBlockSize; at += 2)
    if (block[at] == 0xD9 && block[at + 1] == 0xFF) return true;
  return false;
}

}  // namespace varnel
