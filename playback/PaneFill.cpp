#include "playback/PaneFill.h"

#include "playback/ReaderMoves.h"

namespace varnel {
namespace {

// Records (or damaged blocks) looked at in each direction: a camera that
// records once in a few seconds among fifteen others is found well within
// it, and a camera the recording lacks costs a megabyte or two of headers.
constexpr int kFillSteps = 4096;

}  // namespace

void PaneFill::Fill(int fileIndex, uint32_t offset, bool inclusive, ChannelMask wanted,
                    const std::atomic<int32_t>& running, const Show& show) {
  if (!wanted || fileIndex < 0 || fileIndex >= state_.set.fileCount) return;
  const BackupFileInfo& file = state_.set.files[static_cast<size_t>(fileIndex)];
  if (!reader_.IsOpen() || reader_.Path() != file.path) {
    reader_.Close();
    if (!reader_.Open(file.path)) return;
  }
  first_ = file.firstRecord;
  last_ = file.lastRecord;
  running_ = &running;
  show_ = &show;
  if (!FillBackward(offset, inclusive, wanted)) return;
  // Ahead of a place still to be shown, its own cameras wait for it: a later
  // picture of theirs shown first would be followed by an earlier one.
  uint8_t block[kBlockSize];
  if (!inclusive && ReadHeader(offset, block)) wanted &= ~RecordCameras(FrameHeader::FromBytes(block));
  if (wanted) FillForward(offset, wanted);
}

bool PaneFill::ReadHeader(uint32_t offset, uint8_t (&block)[kBlockSize]) {
  return SeekToOffset(reader_, offset) && ReadExact(reader_, block, kBlockSize);
}

bool PaneFill::IsRecord(uint32_t offset, const FrameHeader& header) const {
  return IsValidHeader(header, state_.cameraCount) && FitsInFile(offset, header, reader_.GetSize());
}

bool PaneFill::FillBackward(uint32_t offset, bool inclusive, ChannelMask& wanted) {
  uint8_t block[kBlockSize];
  uint32_t at = offset;
  for (int step = 0; step < kFillSteps && wanted; ++step) {
    if (!running_->load() || at < first_ || !ReadHeader(at, block)) return false;
    const FrameHeader header = FrameHeader::FromBytes(block);
    if (!IsRecord(at, header)) {
      // Damage is stepped over block by block, as the backward walk does.
      if (at < first_ + kBlockSize) return true;
      at -= kBlockSize;
      continue;
    }
    if (inclusive || at != offset) Offer(at, header, block, wanted);
    const auto previous = PreviousRecordOffset(at, header);
    if (!previous || *previous < first_ || *previous >= at) return true;
    at = *previous;
  }
  return false;
}

void PaneFill::FillForward(uint32_t offset, ChannelMask& wanted) {
  uint8_t block[kBlockSize];
  if (!ReadHeader(offset, block)) return;
  const auto next = NextRecordOffset(offset, FrameHeader::FromBytes(block));
  if (!next) return;
  uint32_t at = *next;
  for (int step = 0; step < kFillSteps && wanted; ++step) {
    if (!running_->load() || at > last_ || !ReadHeader(at, block)) return;
    const FrameHeader header = FrameHeader::FromBytes(block);
    if (!IsRecord(at, header)) {
      at += kBlockSize;
      continue;
    }
    Offer(at, header, block, wanted);
    const auto following = NextRecordOffset(at, header);
    if (!following || *following <= at) return;
    at = *following;
  }
}

void PaneFill::Offer(uint32_t offset, const FrameHeader& header, const uint8_t (&block)[kBlockSize],
                     ChannelMask& wanted) {
  const ChannelMask cameras = RecordCameras(header);
  const FrameKind kind = ClassifyFrameKind(block);
  if (!(cameras & wanted) || IsPassedOverByHeader(kind, header) || !IsLoadable(header)) return;
  // The walkers' rules decide which records show a picture: the reader stands after the header.
  uint8_t payload[4];
  if (!ReadExact(reader_, payload, sizeof payload) || IsPassedOver(kind, header, payload)) return;
  const uint32_t bytes = RecordBytes(header);
  record_.resize(bytes);
  if (!SeekToOffset(reader_, offset) || !ReadExact(reader_, record_.data(), bytes) ||
      !HasPayloadMarker(record_.data() + kBlockSize))
    return;
  const uint32_t picture = PictureOffset(header);
  ReverseWords(record_.data() + picture, bytes - picture);
  (*show_)(record_.data(), static_cast<int32_t>(bytes));
  wanted &= ~cameras;
}

}  // namespace varnel
