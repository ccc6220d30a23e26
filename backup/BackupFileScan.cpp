#include "backup/BackupFileScan.h"

#include <cstring>
#include <memory>

#include "backup/BlockRead.h"
#include "backup/FileIO.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

int Fail(ScanFailure* failure, ScanFailure why) {
  if (failure) *failure = why;
  return 0;
}

}  // namespace

int ScanBackupFile(const std::string& path, BackupFileInfo& info, EngineState& engine, ScanFailure* failure,
                   const std::atomic<bool>* stop) {
  FileIO reader;
  if (!reader.Open(path, 1, 0, 1, 0)) return Fail(failure, ScanFailure::CannotOpen);

  // Forward: the first block past the leading area that looks like a first record.
  uint8_t block[kBlockSize];
  if (!reader.Seek(0, static_cast<int32_t>(kLeadingAreaBytes))) return Fail(failure, ScanFailure::NoFirstRecord);
  bool found = false;
  FrameHeader first{};
  uint32_t firstOffset = 0;
  for (uint32_t n = 0; n < kFirstRecordSearchBlocks; ++n) {
    firstOffset = reader.GetPosition();
    if (reader.Read(block, kBlockSize) != kBlockSize) break;
    first = FrameHeader::FromBytes(block);
    if (IsRecordKind(first.recordKind) && CameraCountFromCode(first.channelCountCode) != 0) {
      found = true;
      break;
    }
  }
  if (!found) return Fail(failure, ScanFailure::NoFirstRecord);

  const uint8_t typeLow = static_cast<uint8_t>(first.recorderType & 0xFF);
  info.firstRecord = firstOffset;
  engine.cameraCount = CameraCountFromCode(first.channelCountCode);
  info.recorderKind = ClassifyRecorderKind(first.channelCountCode, typeLow);
  info.startTime = RecTimeOf(first);
  info.hasAudio = (typeLow == 3 || typeLow == 4) ? first.hasAudio : 0;
  info.fileSize = reader.GetSize();

  // Backward: from the last block before the last whole 640 KB unit, first a
  // picture end (which fixes the data length), then a record later than the
  // first one.
  const uint64_t units = info.fileSize / FileIO::kWindowSize;
  if (units < 2) return Fail(failure, ScanFailure::TooShort);
  uint64_t at = units * FileIO::kWindowSize - FileIO::kWindowSize - kBlockSize;
  // The blocks are read a chunk at a time, from the block at hand backwards:
  // a recorder's tail holds hundreds of zero blocks before the last record.
  constexpr uint64_t kChunkBytes = 128 * kBlockSize;
  const auto chunk = std::make_unique<uint8_t[]>(kChunkBytes);
  uint64_t chunkBase = 0, chunkBytes = 0;
  const auto readBlock = [&]() {
    if (at < chunkBase || at + kBlockSize > chunkBase + chunkBytes) {
      if (stop && stop->load()) return false;
      const uint64_t end = at + kBlockSize;
      chunkBase = end > kChunkBytes ? end - kChunkBytes : 0;
      chunkBytes = 0;
      if (chunkBase > UINT32_MAX || !reader.Seek(0, static_cast<int32_t>(static_cast<uint32_t>(chunkBase))) ||
          reader.Read(chunk.get(), static_cast<uint32_t>(end - chunkBase)) != end - chunkBase)
        return false;
      chunkBytes = end - chunkBase;
    }
    std::memcpy(block, chunk.get() + (at - chunkBase), kBlockSize);
    return true;
  };
  const auto unreadable = [&] {
    return Fail(failure, stop && stop->load() ? ScanFailure::Stopped : ScanFailure::NoLastRecord);
  };
  if (!readBlock()) return unreadable();
  bool pictureEndSeen = false;
  for (;;) {
    if (!pictureEndSeen) {
      if (HasPictureEnd(block)) {
        info.dataLength = static_cast<uint32_t>(at + kBlockSize) - info.firstRecord;
        pictureEndSeen = true;
      }
    } else if (IsRecordKind(FirstWord(block))) {
      info.endTime = RecTimeOf(FrameHeader::FromBytes(block));
      if (IsEarlier(info.startTime, info.endTime)) {
        info.lastRecord = static_cast<uint32_t>(at);
        info.path = path;
        if (failure) *failure = ScanFailure::None;
        return 1;
      }
    }
    if (at < kBlockSize) return Fail(failure, ScanFailure::NoLastRecord);
    at -= kBlockSize;
    if (!readBlock()) return unreadable();
  }
}

}  // namespace varnel
