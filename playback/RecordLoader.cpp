#include "playback/RecordLoader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "backup/SetNavigation.h"
#include "backup/SliderPosition.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

constexpr uint32_t kLastFailedLoads = 20;

// Offsets are rounded up to whole blocks; nothing when that leaves 32 bits.
bool RoundUpToBlock(uint32_t offset, uint32_t& rounded) {
  const uint64_t up = (uint64_t{offset} + 511) / 512 * 512;
  if (up > UINT32_MAX) return false;
  rounded = static_cast<uint32_t>(up);
  return true;
}

}  // namespace

void HandOver(EngineParts& parts, int slotIndex, int fileIndex, uint32_t offset) {
  FrameSlot& slot = parts.pipeline.Slot(slotIndex);
  slot.fileIndex = fileIndex;
  slot.offset = offset;
  slot.fillPanesAfter = std::exchange(parts.state.fillPanesAtNextHandOver, false);
  if (parts.observer) parts.observer->OnHandOver(slot, fileIndex, offset);
  parts.pipeline.MarkFilled(slotIndex);
  parts.displayEvent.Set();
}

int SeekToOffset(FileIO& reader, uint32_t offset) {
  if (offset <= INT32_MAX) return reader.Seek(0, static_cast<int32_t>(offset));
  if (!reader.Seek(0, INT32_MAX)) return 0;
  return reader.Seek(1, static_cast<int32_t>(offset - uint32_t{INT32_MAX}));
}

int RecordLoader::CameraCount() const { return p_.state.cameraCount; }

void RecordLoader::ThumbToEnd(bool right) { p_.panel.PlaceThumb(right ? 1 : 0, 1); }

bool RecordLoader::PerformSeek() {
  PlaybackState& s = p_.state;
  uint32_t target;
  if (!RoundUpToBlock(s.seekTarget.load(std::memory_order_acquire), target)) return false;
  s.seekTarget.store(target);
  if (!SeekToOffset(p_.reader, target)) return false;
  s.prevKnown = 0;
  s.prevRecord = 0;
  s.curRecord.store(p_.reader.GetPosition());
  s.nextRecord = 0;
  p_.pacer.ResetClock();
  s.lastAudioSequence = 0;
  s.seekRequested.store(0);
  s.frame.Clear();
  // The panes the seek cleared get their cameras' pictures at the place it lands.
  s.fillPanesAtNextHandOver = true;
  return true;
}

bool RecordLoader::PerformSkip(bool backward) {
  PlaybackState& s = p_.state;
  // 32-bit arithmetic as recorders' players do it: the block count wraps at 2^23.
  const uint32_t distance = (s.maxBlockCount * s.skipFactor.load() + 511u) * 512u;
  s.skipRequested.store(0);
  const uint32_t position = p_.reader.GetPosition();
  // A jump past an end of the file goes on into the files beyond it, by what
  // is left of it past the file's data, as the slider counts the set's data;
  // at an end of the recording it lands on its first or last record.
  int64_t target = int64_t{position} + (backward ? -int64_t{distance} : int64_t{distance});
  bool switched = false;
  if (backward) {
    while (target < int64_t{s.currentFirst}) {
      const int64_t before = int64_t{s.currentFirst} - target;
      if (!SwitchToAdjacentFile(s, p_.reader, p_.hooks, true)) {
        // From the first record itself the walk ends.
        if (!switched && s.curRecord.load() <= s.currentFirst) return false;
        target = s.currentFirst;
        break;
      }
      switched = true;
      target = std::min<int64_t>(int64_t{s.currentFirst} + s.currentLength - before, s.currentLast);
    }
  } else {
    while (target > int64_t{s.currentLast}) {
      const int64_t past = target - (int64_t{s.currentFirst} + s.currentLength);
      if (!SwitchToAdjacentFile(s, p_.reader, p_.hooks, false)) {
        // From past the last record the walk ends at once.
        target = switched ? s.currentLast : std::max<int64_t>(position, s.currentLast);
        break;
      }
      switched = true;
      target = int64_t{s.currentFirst} + std::max<int64_t>(past, 0);
    }
  }
  if (!SeekToOffset(p_.reader, static_cast<uint32_t>(target))) return false;
  s.prevKnown = 0;
  s.prevRecord = 0;
  s.curRecord.store(p_.reader.GetPosition());
  s.nextRecord = 0;
  s.frame.Clear();
  return true;
}

void RecordLoader::Found(const FrameHeader& header, uint32_t offset) {
  PlaybackState& s = p_.state;
  header.ToBytes(s.currentHeader);
  s.curRecord.store(offset);
  // A record without a previous one is its own: the backward walk then ends
  // here instead of looping.
  s.prevRecord = PreviousRecordOffset(offset, header).value_or(offset);
  const auto next = NextRecordOffset(offset, header);
  s.nextRecord = next ? *next : UINT32_MAX;
  s.prevKnown = 1;
  const SliderPosition thumb = RecordSliderPosition(s, offset);
  p_.panel.PlaceThumb(thumb.position, thumb.total);
}

RecordLoader::Verdict RecordLoader::Judge(const FrameHeader& header, FrameKind kind, ChannelMask mask) {
  if (IsAudioFrameKind(kind) && (header.layoutFlags & 3) == 2) p_.panel.EnableAudioControls(false);
  if (IsPassedOverByHeader(kind, header) || !BelongsToSelection(header, mask)) return Verdict::PassOver;
  // The payload's first bytes decide before the record is loaded: one whose
  // picture cannot be located is passed over here, so the pass goes on.
  uint8_t payload[4];
  if (!ReadExact(p_.reader, payload, sizeof payload)) return Verdict::ReadFailed;
  p_.reader.Seek(1, -4);
  return IsPassedOver(kind, header, payload) ? Verdict::PassOver : Verdict::Show;
}

PassResult RecordLoader::FindNextRecord() {
  PlaybackState& s = p_.state;
  FileIO& reader = p_.reader;
  if (s.seekRequested.load(std::memory_order_acquire)) {
    if (!PerformSeek()) return kPassError;
  } else if (s.skipRequested.load(std::memory_order_acquire)) {
    // A jump over the end of the data ends the pass there, as the walk's end
    // does: the thumb goes to the right end, not stays where the jump began.
    if (!PerformSkip(false)) {
      ThumbToEnd(true);
      return kPassError;
    }
  } else if (s.prevKnown) {
    if (!SeekToOffset(reader, s.nextRecord)) return kPassError;
    s.prevRecord = s.curRecord.load();
    s.curRecord.store(s.nextRecord);
  }

  const ChannelMask mask = p_.settings.selectedCameras.load();
  uint8_t block[512];
  for (;;) {
    if (!p_.loadRunning.load()) return kPassNothing;
    // The record at the part's last offset is its last one to show.
    if (reader.GetPosition() > s.currentLast) {
      if (!SwitchToAdjacentFile(s, reader, p_.hooks, false)) {
        ThumbToEnd(true);  // the end of the data
        return kPassEnd;
      }
      continue;
    }
    const uint32_t offset = reader.GetPosition();
    if (!ReadExact(reader, block, sizeof block)) {
      ThumbToEnd(true);
      return kPassError;
    }
    const FrameHeader header = FrameHeader::FromBytes(block);
    if (!IsValidHeader(header, CameraCount()) || !FitsInFile(offset, header, reader.GetSize())) continue;
    switch (Judge(header, ClassifyFrameKind(block), mask)) {
      case Verdict::ReadFailed:
        ThumbToEnd(true);
        return kPassError;
      case Verdict::PassOver:
        SkipRecordBody(header);
        continue;
      case Verdict::Show:
        Found(header, offset);
        return kPassShown;
    }
  }
}

void RecordLoader::SkipRecordBody(const FrameHeader& header) {
  // A length that leaves the 32-bit file is not followed; the walk goes on at
  // the next block, which a damaged record's body is as good as.
  const uint64_t body = uint64_t{header.blockCount} * 512 - 512;
  if (body == 0 || body > INT32_MAX) return;
  const uint64_t target = uint64_t{p_.reader.GetPosition()} + body;
  if (target > UINT32_MAX) return;
  p_.reader.Seek(1, static_cast<int32_t>(body));
}

PassResult RecordLoader::FindPreviousRecord() {
  PlaybackState& s = p_.state;
  FileIO& reader = p_.reader;
  // A backward step that fails leaves the thumb at the left end.
  const auto failed = [this] {
    ThumbToEnd(false);
    return kPassError;
  };
  if (s.seekRequested.load(std::memory_order_acquire)) {
    if (!PerformSeek()) return failed();
  } else if (s.skipRequested.load(std::memory_order_acquire)) {
    if (!PerformSkip(true)) return failed();
  } else if (s.prevKnown) {
    // Before a part's first record the walk goes on with the part before it;
    // it ends at the first record of the recording.
    if (s.prevRecord >= s.curRecord.load()) {
      if (!SwitchToAdjacentFile(s, reader, p_.hooks, true)) return failed();
    } else {
      if (!SeekToOffset(reader, s.prevRecord)) return failed();
      s.nextRecord = s.curRecord.load();
      s.curRecord.store(s.prevRecord);
    }
  }

  const ChannelMask mask = p_.settings.selectedCameras.load();
  uint8_t block[512];
  uint32_t at = reader.GetPosition();
  const auto intoPreviousFile = [&] {
    if (!SwitchToAdjacentFile(s, reader, p_.hooks, true)) return false;
    at = s.currentLast;
    return true;
  };
  for (;;) {
    if (!p_.loadRunning.load()) return kPassNothing;
    if (!SeekToOffset(reader, at) || !ReadExact(reader, block, sizeof block)) return failed();
    const FrameHeader header = FrameHeader::FromBytes(block);
    if (!IsValidHeader(header, CameraCount()) || !FitsInFile(at, header, reader.GetSize())) {
      if (at < s.currentFirst + 512) {
        if (!intoPreviousFile()) return failed();
        continue;
      }
      at -= 512;
      continue;
    }
    switch (Judge(header, ClassifyFrameKind(block), mask)) {
      case Verdict::ReadFailed:
        return failed();
      case Verdict::Show:
        Found(header, at);
        return kPassShown;
      case Verdict::PassOver: {
        // A record that links to itself is the first of its file.
        const auto previous = PreviousRecordOffset(at, header);
        if (previous && *previous >= s.currentFirst) at = *previous;
        else if (!intoPreviousFile()) return failed();
        break;
      }
    }
  }
}

PassResult RecordLoader::LoadFrame(bool deliver) {
  int index;
  const PassResult filled = FillFrameSlot(index);
  if (filled != kPassShown || !deliver) return filled;
  PlaybackState& s = p_.state;
  FrameSlot& slot = p_.pipeline.Slot(index);
  const uint32_t pictureOffset = PictureOffset(FrameHeader::FromBytes(slot.buffer.get()));
  ReverseWords(slot.buffer.get() + pictureOffset, static_cast<size_t>(slot.size) - pictureOffset);
  HandOver(p_, index, s.set.currentFile, s.curRecord.load());
  return kPassShown;
}

PassResult RecordLoader::FillFrameSlot(int& index) {
  PlaybackState& s = p_.state;
  index = p_.pipeline.AcquireFreeSlot(p_.loadRunning);
  if (index == FramePipeline::kStopping) return kPassNothing;
  FrameSlot& slot = p_.pipeline.Slot(index);
  std::memcpy(slot.buffer.get(), s.currentHeader, 512);
  slot.size = 512;
  const FrameHeader header = FrameHeader::FromBytes(s.currentHeader);

  FrameInformation& f = s.frame;
  f.firstWord.store(header.recordKind);
  f.camera.store(static_cast<int32_t>(header.camera));
  f.blockCount.store(static_cast<int32_t>(header.blockCount));
  f.SetTime(RecTimeOf(header));
  f.frameInfo.store(static_cast<int32_t>(header.frameInfo));

  if (!IsLoadable(header)) return kPassError;
  uint8_t* payload = slot.buffer.get() + 512;
  if (!ReadExact(p_.reader, payload, 512) || !HasPayloadMarker(payload)) return kPassError;
  slot.size += 512;
  const uint32_t rest = (header.blockCount - 2) * 512;
  if (rest > 0 && !ReadExact(p_.reader, slot.buffer.get() + 1024, rest)) return kPassError;
  slot.size += static_cast<int32_t>(rest);
  s.loadedPosition.store(p_.reader.GetPosition());
  // Only a record that loads counts: a damaged length must not set the
  // distance of every later fast-forward jump.
  if (s.minBlockCount == 0 || header.blockCount < s.minBlockCount) s.minBlockCount = header.blockCount;
  if (header.blockCount > s.maxBlockCount) s.maxBlockCount = header.blockCount;
  s.recordCount += 1;
  s.blockSum += header.blockCount;
  return kPassShown;
}

PassResult RecordLoader::PlayRecorderBackup(int direction) {
  PlaybackState& s = p_.state;
  switch (direction) {
    case 1: {
      const PassResult found = FindNextRecord();
      if (found == kPassNothing) return kPassNothing;
      return found == kPassShown ? LoadFrame(true) : kPassError;
    }
    case 2: {
      const PassResult found = FindPreviousRecord();
      if (found == kPassNothing) return kPassNothing;
      return found == kPassShown ? LoadFrame(true) : kPassError;
    }
    case 3: {
      SwitchFile(s, p_.reader, p_.hooks);
      s.seekTarget.store(s.currentFirst);
      s.seekRequested.store(1, std::memory_order_release);
      for (;;) {
        const PassResult found = FindNextRecord();
        if (found == kPassNothing) return kPassNothing;
        if (found != kPassShown) return kPassError;
        p_.panel.ClearPictures();
        const PassResult loaded = LoadFrame(true);
        if (loaded == kPassShown) return kPassShown;
        if (loaded != kPassNothing) return kPassError;
        if (!p_.loadRunning.load()) return kPassNothing;  // a stopping thread does not walk on
      }
    }
    case 4: {
      SwitchFile(s, p_.reader, p_.hooks);
      s.seekTarget.store(s.currentLast);
      s.seekRequested.store(1, std::memory_order_release);
      for (uint32_t failedLoads = 0;;) {
        const PassResult found = FindPreviousRecord();
        if (found == kPassNothing) return kPassNothing;
        if (found != kPassShown) return kPassError;
        p_.panel.ClearPictures();
        const PassResult loaded = LoadFrame(true);
        if (loaded == kPassShown) return kPassShown;
        if (loaded == kPassNothing) {
          if (!p_.loadRunning.load()) return kPassNothing;
          continue;
        }
        if (++failedLoads >= kLastFailedLoads) return kPassError;
      }
    }
    default:
      return kPassError;
  }
}

}  // namespace varnel
