/*
 * Steps through each file of a set from header to header, using a record's length to find the next
 * and single blocks to get past damage. Visitors hear of a damaged run once it has ended, before
 * the valid record that ends it. Past a file's last indexed record, FindCutShort goes on looking
 * for one that the file's end cuts off.
 */
#include "backup/SetRecordWalk.h"

#include "backup/BlockRead.h"
#include "backup/FileIO.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

// The records after the last one, for the one whose blocks the file no
// longer holds all of.
void FindCutShort(FileIO& reader, int file, uint64_t at, uint64_t size, int cameraCount, SetRecordVisitor& visitor) {
  uint8_t block[kBlockSize];
  while (at + kBlockSize <= size && ReadBlockAt(reader, at, block)) {
    const FrameHeader header = FrameHeader::FromBytes(block);
    if (!IsValidHeader(header, cameraCount)) return;
    // The header is whole but its record is not: at offset 10240 in a file of 12288 bytes, a
    // record of 4096 bytes is told with 2048 held.
    if (!FitsInFile(static_cast<uint32_t>(at), header, size)) {
      visitor.OnCutShort(file, static_cast<uint32_t>(at), RecordBytes(header), static_cast<uint32_t>(size - at));
      return;
    }
    const auto next = NextRecordOffset(static_cast<uint32_t>(at), header);
    if (!next) return;
    at = *next;
  }
}

}  // namespace

bool WalkSetRecords(const BackupSet& set, int cameraCount, SetRecordVisitor& visitor, int fromFile, uint32_t fromOffset,
                    const std::atomic<bool>* stop) {
  const int count = set.fileCount < kMaxSetFiles ? set.fileCount : kMaxSetFiles;
  bool complete = true;
  for (const LeftOutFile& file : set.leftOut) visitor.OnLeftOut(file);
  for (int f = fromFile < 0 ? 0 : fromFile; f < count; ++f) {
    const BackupFileInfo& info = set.files[f];
    FileIO reader;
    if (!reader.Open(info.path)) {
      // The result turns false, but the files after this one are still walked.
      complete = false;
      continue;
    }
    const uint64_t size = reader.GetSize();
    // The starting offset holds for the first file walked only; the others begin at their own
    // first record.
    uint64_t at = f == fromFile && fromOffset ? fromOffset : info.firstRecord;
    uint64_t damagedFrom = 0;
    uint32_t damagedBytes = 0;
    const auto endDamage = [&] {
      if (damagedBytes) visitor.OnDamaged(f, static_cast<uint32_t>(damagedFrom), damagedBytes);
      damagedBytes = 0;
    };
    uint8_t block[kBlockSize];
    while (at <= info.lastRecord) {
      // A stop, like a visitor's false, returns the result as it stands: it tells of failed opens
      // and reads, not of how far the walk got.
      if (stop && stop->load()) return complete;
      if (!ReadBlockAt(reader, at, block)) {
        complete = false;
        break;
      }
      const FrameHeader header = FrameHeader::FromBytes(block);
      if (!IsValidHeader(header, cameraCount) || !FitsInFile(static_cast<uint32_t>(at), header, size)) {
        // Zero damagedBytes means no run is open. Bad blocks in a row join into one run: three
        // from offset 2048 are told as 2048 with 1536 bytes.
        if (!damagedBytes) damagedFrom = at;
        damagedBytes += kBlockSize;
        at += kBlockSize;
        continue;
      }
      endDamage();
      const FrameKind kind = ClassifyFrameKind(block);
      uint8_t payload[4] = {};
      const bool byHeader = IsPassedOverByHeader(kind, header);
      // The payload follows the header block, where ReadBlockAt left the reader, so no other seek
      // or read may come between them. It is read only when the header alone does not rule the
      // record out.
      if (!byHeader && reader.Read(payload, sizeof payload) != sizeof payload) {
        complete = false;
        break;
      }
      SetRecord record;
      record.file = f;
      record.offset = static_cast<uint32_t>(at);
      record.header = header;
      // A record passed over is still told, with picture false, so visitors must check the flag.
      record.picture = !byHeader && !IsPassedOver(kind, header, payload);
      if (!visitor.OnRecord(record)) return complete;
      const auto next = NextRecordOffset(record.offset, header);
      if (!next) break;
      at = *next;
    }
    // A run that lasts to the end of the indexed range or to a failed read has no valid record
    // after it to close it.
    endDamage();
    // After a failed read, or without a next offset, at has not passed the last record and the
    // search is skipped.
    if (at > info.lastRecord) FindCutShort(reader, f, at, size, cameraCount, visitor);
  }
  return complete;
}

}  // namespace varnel
