/*
 * Walks a recording forward, hands its sound to the output in order and loads a picture only now
 * and then. A call of PlayWithAudio settles on one record: it passes over what is neither seen nor
 * heard, then plays the sound alone through AudioOnly or loads picture and sound through
 * LoadFrameWithAudio. Calls are joined by the offsets in PlaybackState: SetOffsets stores where
 * the next record starts and the following call seeks there, so a record may be left half read.
 */
#include "playback/AudioPass.h"

#include <cstring>

#include "backup/SetNavigation.h"
#include "backup/SliderPosition.h"
#include "playback/ReaderMoves.h"
#include "records/RecordRules.h"

namespace varnel {
namespace {

constexpr int32_t kMaxSkip = 10;

}  // namespace

void AudioPass::HandOff(const uint8_t* block, uint32_t sampleFrames, uint32_t sequence) {
  PlaybackState& s = state_;
  // Sequences must rise: after 7, a second 7 or a 5 is dropped and 8 is played. The number is
  // stored before the output is looked at, so sound passed while there is no output is not played
  // later.
  if (sequence <= s.lastAudioSequence) return;
  s.lastAudioSequence = sequence;
  CAudioCodec* output = output_.load();
  if (!output) return;
  uint8_t samples[256];
  const size_t count = ExtractAudioSamples(AudioRecorderType(s.recorderKind.load()), block, sampleFrames,
                                           settings_.audioChannel.load(), samples);
  output->WriteSamples(static_cast<uint32_t>(count), samples, &handOver_.RunFlag());
}

void AudioPass::HandOffStored(uint8_t* block, const FrameHeader& header) {
  // Reversed in place, so a block may come through here only once; sound whose words are already
  // in order goes to HandOff directly.
  ReverseWords(block, 4 * AudioSampleFrames(header));
  HandOff(block, AudioSampleFrames(header), header.audioSequence);
}

void AudioPass::SetOffsets(const FrameHeader& header, uint32_t start) {
  PlaybackState& s = state_;
  s.curRecord.store(start);
  // Without a previous record the offset stays on this one; without a next one it becomes
  // UINT32_MAX.
  const auto previous = PreviousRecordOffset(start, header);
  s.prevRecord = previous ? *previous : start;
  const auto next = NextRecordOffset(start, header);
  s.nextRecord = next ? *next : UINT32_MAX;
  s.prevKnown = 1;
}

void AudioPass::PlaceThumb(uint32_t offset) {
  const SliderPosition thumb = RecordSliderPosition(state_, offset);
  panel_.PlaceThumb(thumb.position, thumb.total);
}

bool AudioPass::SkipToEnd(const FrameHeader& header, uint32_t start) {
  const auto next = NextRecordOffset(start, header);
  return next && SeekToOffset(reader_, *next);
}

PassResult AudioPass::AudioOnly(const FrameHeader& header, uint32_t start) {
  pacer_.RestartClockAt(header.fieldCounter);
  uint8_t block[kAudioBlockBytes];
  const uint64_t audioAt = AudioBlockOffset(start, header);
  // Checked in 64 bits before the cast, since an offset past UINT32_MAX would wrap to a wrong
  // place in the file.
  if (audioAt > UINT32_MAX || !SeekToOffset(reader_, static_cast<uint32_t>(audioAt)) ||
      !ReadExact(reader_, block, sizeof block))
    return kPassError;
  HandOffStored(block, header);
  SetOffsets(header, start);
  PlaceThumb(start);
  return kPassNothing;
}

PassResult AudioPass::PlayWithAudio() {
  PlaybackState& s = state_;
  FileIO& reader = reader_;
  if (s.seekRequested.load(std::memory_order_acquire)) {
    s.frame.Clear();
    // Added in 64 bits: 4294000000 + 2000000 would wrap to 1032704 in 32 bits and refuse good
    // targets.
    const uint64_t dataEnd = uint64_t{s.currentFirst} + s.currentLength;
    if (RoundUpToBlock(s.seekTarget.load()) >= dataEnd) return kPassError;
    if (!loader_.PerformSeek()) return kPassError;
  } else if (s.prevKnown) {
    if (!SeekToOffset(reader, s.nextRecord)) return kPassError;
    s.prevRecord = s.curRecord.load();
    s.curRecord.store(s.nextRecord);
  }

  // Read once, so a change of cameras takes effect with the next call.
  const ChannelMask mask = settings_.selectedCameras.load();
  uint8_t block[kBlockSize];
  for (;;) {
    if (!handOver_.Running()) return kPassNothing;
    // The record at the part's last offset is played too, as Play shows it.
    if (reader.GetPosition() > s.currentLast) {
      if (SwitchFile(s, reader, hooks_, FileStep::Next)) continue;
      // The end of the recording: the last samples are played too.
      if (CAudioCodec* output = output_.load()) output->PlayStaged(&handOver_.RunFlag());
      panel_.ThumbToEnd();
      return kPassEnd;
    }
    if (!ReadExact(reader, block, sizeof block)) {
      panel_.ThumbToEnd();
      return kPassError;
    }
    const FrameHeader header = FrameHeader::FromBytes(block);
    const uint32_t start = reader.GetPosition() - kBlockSize;
    const FrameKind kind = ClassifyFrameKind(block);
    // A block that is no usable audio header moves the search on by one block, not by a record
    // length, which could not be relied on here.
    if (!IsValidHeader(header, s.cameraCount) || !FitsInFile(start, header, reader.GetSize()) ||
        !IsAudioFrameKind(kind))
      continue;

    if (IsAudioOnlyRecord(header)) {
      uint8_t audio[kAudioBlockBytes];
      if (!ReadExact(reader, audio, sizeof audio)) return kPassError;
      pacer_.RestartClockAt(header.fieldCounter);
      HandOffStored(audio, header);
      SetOffsets(header, start);
      PlaceThumb(start);
      return kPassNothing;
    }
    // A length that cannot be loaded leaves its sound unplaced too.
    if (IsPassedOverByHeader(kind, header)) {
      if (!SkipToEnd(header, start)) return kPassError;
      continue;
    }

    header.ToBytes(s.currentHeader);
    const bool carriesAudio = CarriesAudioBlock(header);
    // Records of other cameras are heard, not seen; without sound they are
    // passed over as the forward walk does.
    if (!BelongsToSelection(header, mask)) {
      if (carriesAudio) return AudioOnly(header, start);
      if (!SkipToEnd(header, start)) return kPassError;
      continue;
    }
    // A record flagged 0xF1, or one whose picture cannot be located, is heard
    // and not seen, as the picture pass passes it over.
    uint8_t payload[4];
    if (!PeekPayload(reader, payload)) {
      panel_.ThumbToEnd();
      return kPassError;
    }
    if (IsPassedOver(kind, header, payload)) {
      pacer_.RestartClockAt(header.fieldCounter);
      if (carriesAudio) return AudioOnly(header, start);
      if (!SkipToEnd(header, start)) return kPassError;
      continue;
    }
    if (skipCounter_ <= 0) {
      // Must come before the load, which passes curRecord on to the display.
      SetOffsets(header, start);
      const PassResult loaded = LoadFrameWithAudio();
      const int32_t skip = settings_.audioSkipIndex.load();
      // Limits the index to 0..10 and counts down from there: with 2, one picture is loaded and
      // the next two selected records are at most heard, so one in three is shown. Records of
      // other cameras do not count.
      skipCounter_ = skip < 0 ? 0 : (skip > kMaxSkip ? kMaxSkip : skip);
      PlaceThumb(start);
      return loaded;
    }
    pacer_.RestartClockAt(header.fieldCounter);
    --skipCounter_;
    if (carriesAudio) return AudioOnly(header, start);
    SetOffsets(header, start);
    return kPassNothing;
  }
}

PassResult AudioPass::LoadFrameWithAudio() {
  PlaybackState& s = state_;
  int index;
  const PassResult filled = loader_.FillFrameSlot(index);
  if (filled != kPassShown) return filled;
  FrameSlot& slot = handOver_.Slot(index);
  const FrameHeader header = FrameHeader::FromBytes(slot.buffer.get());
  FrameInformation& f = s.frame;
  f.audioSamples.store(static_cast<int32_t>(AudioSampleFrames(header)));
  f.audioFlags.store(static_cast<int32_t>(AudioFlags(header)));
  f.audioSequence.store(header.audioSequence);
  f.audioInfo2.store(header.audioInfo2);

  // The picture and the audio block after it are stored as reversed words alike.
  ReverseWords(slot.buffer.get() + kAudioPictureOffset, static_cast<size_t>(slot.size) - kAudioPictureOffset);
  CAudioCodec* output = output_.load();
  // Taken before HandOff writes this record's samples, so the mark is where they begin.
  const uint64_t handedBefore = output ? output->HandedSamples() : 0;
  if (CarriesAudioBlock(header) && slot.size >= static_cast<int32_t>(kAudioPictureOffset + kAudioBlockBytes)) {
    // The sound is the slot's last kAudioBlockBytes. Cutting the size first makes buffer + size
    // point at it and leaves the header and picture for the display. The words were reversed
    // above, so HandOff is called and not HandOffStored, which would turn them back.
    slot.size -= static_cast<int32_t>(kAudioBlockBytes);
    HandOff(slot.buffer.get() + slot.size, AudioSampleFrames(header), header.audioSequence);
  }
  // The display shows the picture when its own sound starts to be heard.
  if (output) slot.soundMark = handedBefore;
  // Comes last, since the display may take the slot from here on.
  handOver_.HandOver(index, s.set.currentFile, s.curRecord.load());
  return kPassShown;
}

}  // namespace varnel
