#include "backup/BlockStreamScan.h"

#include "backup/BlockRead.h"
#include "backup/FileIO.h"
#include "records/RecordRules.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {
namespace {

Error Fail(ScanFailure why) { return ScanError(why); }

Error CannotOpen(const FileIO& reader) { return reader.LastOpenError().Prefixed("cannot be opened: "); }

uint64_t BlockStart(uint64_t offset) { return offset - offset % kBlockSize; }

}  // namespace

Result<void> ScanBlockStreamFile(const std::string& path, EngineState& engine, const StopFlag& stop) {
  FileIO reader;
  if (!reader.Open(path)) return CannotOpen(reader);
  const uint64_t fileSize = reader.GetFullSize();
  if (fileSize > UINT32_MAX) return Fail(ScanFailure::TooLarge);

  uint8_t block[kBlockSize];
  bool found = false;
  uint32_t firstOffset = 0;
  RecTime startTime{};
  for (uint32_t n = 0; n < kBlockStreamSearchBlocks; ++n) {
    firstOffset = reader.GetPosition();
    if (reader.Read(block, kBlockSize) != kBlockSize) break;
    if (IsRvdeMagic(block)) {
      startTime = RecTimeOf(RvdeBlockHeader::FromBytes(block));
      found = true;
      break;
    }
  }
  if (!found) return Fail(ScanFailure::NoFirstRecord);

  // From two blocks before the end, whatever the medium.
  uint64_t distance = kBlockStreamStartDistance;
  if (distance > fileSize) return Fail(ScanFailure::TooShort);
  uint64_t at = BlockStart(fileSize - distance);
  if (!ReadBlockAt(reader, at, block)) return Fail(ScanFailure::NoLastRecord);
  bool pictureEndSeen = false;
  for (;;) {
    if (!pictureEndSeen) {
      pictureEndSeen = HasPictureEnd(block);
    } else if (IsRvdeMagic(block)) {
      // The last block whatever its time: a clock set back, or a clip within
      // one second, still ends with it. The length stops 1,024 bytes short
      // of where this block was read from the end; a file too small for that
      // has no usable length.
      if (fileSize < distance + 1'024) return Fail(ScanFailure::TooShort);
      engine.cameraCount = 4;
      engine.recorderKind = kBlockStreamKind;
      engine.startTime = startTime;
      engine.endTime = RecTimeOf(RvdeBlockHeader::FromBytes(block));
      engine.currentFirst = firstOffset;
      engine.currentLast = static_cast<uint32_t>(at);
      engine.currentLength = static_cast<uint32_t>(fileSize - distance - 1'024);
      return {};
    }
    if (stop.Requested()) return Fail(ScanFailure::Stopped);
    distance += kBlockSize;
    if (distance > fileSize) return Fail(ScanFailure::NoLastRecord);
    at = BlockStart(fileSize - distance);
    if (!ReadBlockAt(reader, at, block)) return Fail(ScanFailure::NoLastRecord);
  }
}

}  // namespace varnel
