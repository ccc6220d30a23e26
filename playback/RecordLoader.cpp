#include "playback/RecordLoader.h"

#include <algorithm>
#include <cstring>

#include "backup/SetNavigation.h"
#include "backup/SliderPosition.h"
#include "playback/ReaderMoves.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

// The pass to the last picture ends when this many of the records it found have failed to load.
constexpr uint32_t kLastFailedLoads = 20;

// The file a first or last pass starts in, by the mode at the time it moves.
FileStep FileStepOf(PlayMode mode) {
  switch (DirectionOf(mode)) {
    case WalkDirection::Forward: return FileStep::Next;
    case WalkDirection::Backward: return FileStep::Previous;
    case WalkDirection::First: return FileStep::First;
    case WalkDirection::Last: return FileStep::Last;
    case WalkDirection::None: break;
  }
  return FileStep::Current;
}

}  // namespace

int RecordLoader::CameraCount() const { return state_.cameraCount; }

void RecordLoader::ThumbToEnd(bool right) {
  if (right) panel_.ThumbToEnd();
  else panel_.ThumbToStart();
}

bool RecordLoader::PerformSeek() {
  PlaybackState& s = state_;
  const uint64_t rounded = RoundUpToBlock(s.seekTarget.load(std::memory_order_acquire));
  if (rounded > UINT32_MAX) return false;
  const auto target = static_cast<uint32_t>(rounded);
  s.seekTarget.store(target);
  if (!SeekToOffset(reader_, target)) return false;
  s.prevKnown = 0;
  s.prevRecord = 0;
  s.curRecord.store(reader_.GetPosition());
  s.nextRecord = 0;
  pacer_.ResetClock();
  s.lastAudioSequence = 0;
  s.seekRequested.store(0);
  s.frame.Clear();
  // The panes the seek cleared get their cameras' pictures at the place it lands.
  handOver_.FillPanesAtNextHandOver();
  return true;
}

bool RecordLoader::PerformSkip(bool backward) {
  PlaybackState& s = state_;
  // 32-bit arithmetic as recorders' players do it: the block count wraps at 2^23.
  const uint32_t distance = (s.maxBlockCount * s.skipFactor.load() + 511u) * 512u;
  s.skipRequested.store(0);
  const uint32_t position = reader_.GetPosition();
  // A jump past an end of the file goes on into the files beyond it, by what
  // is left of it past the file's data, as the slider counts the set's data;
  // at an end of the recording it lands on its first or last record.
  int64_t target = int64_t{position} + (backward ? -int64_t{distance} : int64_t{distance});
  bool switched = false;
  if (backward) {
    while (target < int64_t{s.currentFirst}) {
      const int64_t before = int64_t{s.currentFirst} - target;
      if (!SwitchFile(s, reader_, hooks_, FileStep::Previous)) {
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
      if (!SwitchFile(s, reader_, hooks_, FileStep::Next)) {
        // From past the last record the walk ends at once.
        target = switched ? s.currentLast : std::max<int64_t>(position, s.currentLast);
        break;
      }
      switched = true;
      target = int64_t{s.currentFirst} + std::max<int64_t>(past, 0);
    }
  }
  if (!SeekToOffset(reader_, static_cast<uint32_t>(target))) return false;
  s.prevKnown = 0;
  s.prevRecord = 0;
  s.curRecord.store(reader_.GetPosition());
  s.nextRecord = 0;
  s.frame.Clear();
  return true;
}

void RecordLoader::Found(const FrameHeader& header, uint32_t offset) {
  PlaybackState& s = state_;
  header.ToBytes(s.currentHeader);
  s.curRecord.store(offset);
  // A record without a previous one is its own: the backward walk then ends
  // here instead of looping.
  s.prevRecord = PreviousRecordOffset(offset, header).value_or(offset);
  const auto next = NextRecordOffset(offset, header);
  s.nextRecord = next ? *next : UINT32_MAX;
  s.prevKnown = 1;
  const SliderPosition thumb = RecordSliderPosition(s, offset);
  panel_.PlaceThumb(thumb.position, thumb.total);
}

RecordLoader::Verdict RecordLoader::Judge(const FrameHeader& header, FrameKind kind, ChannelMask mask) {
  if (DisablesAudioControls(kind, header)) panel_.EnableAudioControls(false);
  if (IsPassedOverByHeader(kind, header) || !BelongsToSelection(header, mask)) return Verdict::PassOver;
  // The payload's first bytes decide before the record is loaded: one whose
  // picture cannot be located is passed over here, so the pass goes on.
  uint8_t payload[4];
  if (!PeekPayload(reader_, payload)) return Verdict::ReadFailed;
  return IsPassedOver(kind, header, payload) ? Verdict::PassOver : Verdict::Show;
}

PassResult RecordLoader::FindNextRecord() {
  PlaybackState& s = state_;
  FileIO& reader = reader_;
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

  const ChannelMask mask = settings_.selectedCameras.load();
  uint8_t block[512];
  for (;;) {
    if (!handOver_.Running()) return kPassNothing;
    // The record at the part's last offset is its last one to show.
    if (reader.GetPosition() > s.currentLast) {
      if (!SwitchFile(s, reader, hooks_, FileStep::Next)) {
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
      case Verdict::ReadFailed: ThumbToEnd(true); return kPassError;
      case Verdict::PassOver: SkipRecordBody(header); continue;
      case Verdict::Show: Found(header, offset); return kPassShown;
    }
  }
}

void RecordLoader::SkipRecordBody(const FrameHeader& header) {
  // A length that leaves the 32-bit file is not followed; the walk goes on at
  // the next block, which a damaged record's body is as good as.
  const uint64_t body = uint64_t{header.blockCount} * 512 - 512;
  if (body == 0 || body > INT32_MAX) return;
  const uint64_t target = uint64_t{reader_.GetPosition()} + body;
  if (target > UINT32_MAX) return;
  reader_.Seek(SeekOrigin::Current, static_cast<int32_t>(body));
}

PassResult RecordLoader::FindPreviousRecord() {
  PlaybackState& s = state_;
  FileIO& reader = reader_;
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
      if (!SwitchFile(s, reader, hooks_, FileStep::Previous)) return failed();
    } else {
      if (!SeekToOffset(reader, s.prevRecord)) return failed();
      s.nextRecord = s.curRecord.load();
      s.curRecord.store(s.prevRecord);
    }
  }

  const ChannelMask mask = settings_.selectedCameras.load();
  uint8_t block[512];
  uint32_t at = reader.GetPosition();
  const auto intoPreviousFile = [&] {
    if (!SwitchFile(s, reader, hooks_, FileStep::Previous)) return false;
    at = s.currentLast;
    return true;
  };
  for (;;) {
    if (!handOver_.Running()) return kPassNothing;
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
      case Verdict::ReadFailed: return failed();
      case Verdict::Show: Found(header, at); return kPassShown;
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

PassResult RecordLoader::LoadFrame() {
  int index;
  const PassResult filled = FillFrameSlot(index);
  if (filled != kPassShown) return filled;
  PlaybackState& s = state_;
  FrameSlot& slot = handOver_.Slot(index);
  const uint32_t pictureOffset = PictureOffset(FrameHeader::FromBytes(slot.buffer.get()));
  ReverseWords(slot.buffer.get() + pictureOffset, static_cast<size_t>(slot.size) - pictureOffset);
  handOver_.HandOver(index, s.set.currentFile, s.curRecord.load());
  return kPassShown;
}

PassResult RecordLoader::FillFrameSlot(int& index) {
  PlaybackState& s = state_;
  index = handOver_.AcquireFreeSlot();
  if (index == FramePipeline::kStopping) return kPassNothing;
  FrameSlot& slot = handOver_.Slot(index);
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
  if (!ReadExact(reader_, payload, 512) || !HasPayloadMarker(payload)) return kPassError;
  slot.size += 512;
  const uint32_t rest = (header.blockCount - 2) * 512;
  if (rest > 0 && !ReadExact(reader_, slot.buffer.get() + 1024, rest)) return kPassError;
  slot.size += static_cast<int32_t>(rest);
  s.loadedPosition.store(reader_.GetPosition());
  // Only a record that loads counts: a damaged length must not set the
  // distance of every later fast-forward jump.
  if (s.minBlockCount == 0 || header.blockCount < s.minBlockCount) s.minBlockCount = header.blockCount;
  if (header.blockCount > s.maxBlockCount) s.maxBlockCount = header.blockCount;
  s.recordCount += 1;
  s.blockSum += header.blockCount;
  return kPassShown;
}

PassResult RecordLoader::PlayRecorderBackup(WalkDirection direction) {
  switch (direction) {
    case WalkDirection::Forward: {
      const PassResult found = FindNextRecord();
      if (found == kPassNothing) return kPassNothing;
      return found == kPassShown ? LoadFrame() : kPassError;
    }
    case WalkDirection::Backward: {
      const PassResult found = FindPreviousRecord();
      if (found == kPassNothing) return kPassNothing;
      return found == kPassShown ? LoadFrame() : kPassError;
    }
    case WalkDirection::First: return PlayFromFirst();
    case WalkDirection::Last: return PlayFromLast();
    case WalkDirection::None: break;
  }
  return kPassError;
}

PassResult RecordLoader::PlayFromFirst() {
  SwitchFile(state_, reader_, hooks_, FileStepOf(state_.playMode.load()));
  state_.RequestSeek(state_.currentFirst);
  for (;;) {
    const PassResult found = FindNextRecord();
    if (found == kPassNothing) return kPassNothing;
    if (found != kPassShown) return kPassError;
    panel_.ClearPictures();
    const PassResult loaded = LoadFrame();
    if (loaded == kPassShown) return kPassShown;
    if (loaded != kPassNothing) return kPassError;
    if (!handOver_.Running()) return kPassNothing;  // a stopping thread does not walk on
  }
}

PassResult RecordLoader::PlayFromLast() {
  SwitchFile(state_, reader_, hooks_, FileStepOf(state_.playMode.load()));
  state_.RequestSeek(state_.currentLast);
  for (uint32_t failedLoads = 0;;) {
    const PassResult found = FindPreviousRecord();
    if (found == kPassNothing) return kPassNothing;
    if (found != kPassShown) return kPassError;
    panel_.ClearPictures();
    const PassResult loaded = LoadFrame();
    if (loaded == kPassShown) return kPassShown;
    if (loaded == kPassNothing) {
      if (!handOver_.Running()) return kPassNothing;
      continue;
    }
    if (++failedLoads >= kLastFailedLoads) return kPassError;
  }
}

}  // namespace varnel
