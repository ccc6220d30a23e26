/*
 * Reads a file forward in whole blocks until one matches either format or the limit runs out.
 */
#include "backup/BackupClassifier.h"

#include "backup/FileIO.h"
#include "records/FrameHeader.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {

namespace {
constexpr uint32_t kClassifyBlockLimit = 655'360;
}

int ClassifyBackupFile(const std::string& path) {
  FileIO reader;
  if (!reader.Open(path)) return kNotABackup;
  uint8_t block[kBlockSize];
  for (uint32_t n = 0; n < kClassifyBlockLimit; ++n) {
    // A partial block at the end is never tested.
    if (reader.Read(block, kBlockSize) != kBlockSize) break;
    // Tested first, so it wins if both match.
    if (IsRecordKind(FirstWord(block))) return kRecorderBackup;
    if (IsRvdeMagic(block)) return kBlockStreamFile;
  }
  return kNotABackup;
}

}  // namespace varnel
