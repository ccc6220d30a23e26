#include "backup/BackupFileScan.h"

#include <cstring>
#include <memory>

#include "backup/BlockRead.h"
#include "backup/FileIO.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

Error Fail(ScanFailure why) { return ScanError(why); }

Error CannotOpen(const FileIO& reader) { return reader.LastOpenError().Prefixed("cannot be opened: "); }

// Blocks read backwards a chunk at a time: a recorder's tail holds hundreds
// of zero blocks before the last record.
class BackwardBlocks {
 public:
  BackwardBlocks(FileIO& reader, const StopFlag& stop)
      : reader_(reader), stop_(stop), chunk_(std::make_unique<uint8_t[]>(kChunkBytes)) {}

  bool Read(uint64_t at, uint8_t (&block)[kBlockSize]) {
    if (at < chunkBase_ || at + kBlockSize > chunkBase_ + chunkBytes_) {
      if (Stopped()) return false;
      const uint64_t end = at + kBlockSize;
      chunkBase_ = end > kChunkBytes ? end - kChunkBytes : 0;
      chunkBytes_ = 0;
      if (end > UINT32_MAX ||
          !reader_.Seek(SeekOrigin::Begin, static_cast<int32_t>(static_cast<uint32_t>(chunkBase_))) ||
          reader_.Read(chunk_.get(), static_cast<uint32_t>(end - chunkBase_)) != end - chunkBase_)
        return false;
      chunkBytes_ = end - chunkBase_;
    }
    std::memcpy(block, chunk_.get() + (at - chunkBase_), kBlockSize);
    return true;
  }
  bool Stopped() const { return stop_.Requested(); }

 private:
  static constexpr uint64_t kChunkBytes = 128 * kBlockSize;
  FileIO& reader_;
  const StopFlag& stop_;
  std::unique_ptr<uint8_t[]> chunk_;
  uint64_t chunkBase_ = 0, chunkBytes_ = 0;
};

struct LastRecord {
  uint32_t offset = 0;
  uint32_t pictureEndBlock = 0;
  FrameHeader header{};
};

// From the block at `from` back to the first record: first a picture end,
// then the valid header of the record that holds it. Its time does not
// matter: a clock set back, or a clip within one second, still ends with its
// last record.
ScanFailure SearchLastRecord(BackwardBlocks& blocks, uint64_t from, uint32_t firstRecord, int cameraCount,
                             LastRecord& found) {
  uint8_t block[kBlockSize];
  bool pictureEndSeen = false;
  if (from < firstRecord) return ScanFailure::NoLastRecord;
  for (uint64_t at = from;; at -= kBlockSize) {
    if (!blocks.Read(at, block)) return blocks.Stopped() ? ScanFailure::Stopped : ScanFailure::NoLastRecord;
    if (!pictureEndSeen) {
      if (HasPictureEnd(block)) {
        found.pictureEndBlock = static_cast<uint32_t>(at);
        pictureEndSeen = true;
      }
    } else {
      const FrameHeader header = FrameHeader::FromBytes(block);
      if (IsValidHeader(header, cameraCount)) {
        found.offset = static_cast<uint32_t>(at);
        found.header = header;
        return ScanFailure::None;
      }
    }
    if (at < uint64_t{firstRecord} + kBlockSize) return ScanFailure::NoLastRecord;
  }
}

// Whether the record after `last` is the next one of the same chain: then the
// file was not padded after its records (a recorder that trims, a copy that
// does) and its records go on into its last 640 KB.
bool RecordsGoOn(FileIO& reader, const LastRecord& last, int cameraCount) {
  const auto next = NextRecordOffset(last.offset, last.header);
  uint8_t block[kBlockSize];
  if (!next || !ReadBlockAt(reader, *next, block)) return false;
  const FrameHeader header = FrameHeader::FromBytes(block);
  return IsValidHeader(header, cameraCount) && PreviousRecordOffset(*next, header) == last.offset;
}

}  // namespace

Result<void> ScanBackupFile(const std::string& path, BackupFileInfo& info, EngineState& engine, const StopFlag& stop) {
  FileIO reader;
  if (!reader.Open(path)) return CannotOpen(reader);
  const uint64_t size = reader.GetFullSize();
  if (size > UINT32_MAX) return Fail(ScanFailure::TooLarge);

  // Forward: the first block past the leading area that looks like a first record.
  uint8_t block[kBlockSize];
  if (!reader.Seek(SeekOrigin::Begin, static_cast<int32_t>(kLeadingAreaBytes))) return Fail(ScanFailure::NoFirstRecord);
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
  if (!found) return Fail(ScanFailure::NoFirstRecord);

  const uint8_t typeLow = static_cast<uint8_t>(first.recorderType & 0xFF);
  const int cameraCount = CameraCountFromCode(first.channelCountCode);
  info.firstRecord = firstOffset;
  engine.cameraCount = cameraCount;
  info.recorderKind = ClassifyRecorderKind(first.channelCountCode, typeLow);
  info.startTime = RecTimeOf(first);
  info.hasAudio = (typeLow == 3 || typeLow == 4) ? first.hasAudio : 0;
  info.fileSize = static_cast<uint32_t>(size);

  // Backward. A recorder pads a file after its last record up to a 640 KB
  // unit and leaves stale bytes (old records among them) in the last whole
  // unit and the part after it: the search starts before that unit. A file
  // whose records go on past that start was not padded, and one too short
  // for it has no such tail: those are searched from their last block.
  BackwardBlocks blocks(reader, stop);
  LastRecord last;
  ScanFailure why = ScanFailure::NoLastRecord;
  const uint64_t units = size / FileIO::kWindowSize;
  if (units >= 2) {
    why = SearchLastRecord(blocks, units * FileIO::kWindowSize - FileIO::kWindowSize - kBlockSize, firstOffset,
                           cameraCount, last);
    if (why == ScanFailure::Stopped) return Fail(why);
    if (why == ScanFailure::None && RecordsGoOn(reader, last, cameraCount)) why = ScanFailure::NoLastRecord;
  }
  if (why != ScanFailure::None) {
    why = SearchLastRecord(blocks, size / kBlockSize * kBlockSize - kBlockSize, firstOffset, cameraCount, last);
    if (why != ScanFailure::None) return Fail(why);
  }
  info.dataLength = last.pictureEndBlock + kBlockSize - info.firstRecord;
  info.lastRecord = last.offset;
  info.endTime = RecTimeOf(last.header);
  info.path = path;
  return {};
}

}  // namespace varnel
