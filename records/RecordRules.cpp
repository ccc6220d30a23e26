/*
 * Holds the rules for reading recorder records: what kind a file or record is, whether a header is
 * plausible, where its neighbours lie, which cameras it shows and how its sound is unpacked. The
 * functions keep no state and work only on their arguments. Header checks come first, since the
 * payload and audio functions read raw bytes without knowing the buffer's length.
 */
#include "records/RecordRules.h"

#include <cstring>

namespace varnel {

int CameraCountFromCode(uint8_t channelCountCode) {
  switch (channelCountCode) {
    case 0x16: return 16;
    case 0x08: return 8;
    case 0x04: return 4;
    default: return 0;
  }
}

RecorderKind ClassifyRecorderKind(uint8_t channelCountCode, uint8_t recorderTypeLow) {
  // Columns 3 and 4 hold 6 to 8 and 10 to 12, the ranges AudioRecorderType tests, so the two must
  // change together.
  static constexpr RecorderKind kTable[3][4] = {
      {2, 14, 6, 10},  // 4 cameras: types 1, 2, 3, 4
      {3, 15, 7, 11},  // 8 cameras
      {4, 16, 8, 12},  // 16 cameras
  };
  int row;
  switch (channelCountCode) {
    case 0x04: row = 0; break;
    case 0x08: row = 1; break;
    case 0x16: row = 2; break;
    default: return 0;
  }
  if (recorderTypeLow < 1 || recorderTypeLow > 4) return 0;
  return kTable[row][recorderTypeLow - 1];
}

uint16_t AudioRecorderType(RecorderKind kind) {
  if (kind >= 6 && kind <= 8) return 3;
  if (kind >= 10 && kind <= 12) return 4;
  return 0;
}

bool IsAudioRecorderKind(RecorderKind kind) { return AudioRecorderType(kind) != 0; }

// Unlike ClassifyRecorderKind this never refuses: other recorder types share base 9 with type 2,
// and other counts share index 2 with 16 cameras. Type 3 with count 8 gives 3 + 1 = 4.
FrameKind ClassifyFrameKind(const void* block) {
  if (IsRvdeMagic(block)) return kRvdeFrameKind;
  const auto* bytes = static_cast<const uint8_t*>(block);
  uint16_t recorderType;
  std::memcpy(&recorderType, bytes + 6, sizeof recorderType);
  const int base = recorderType == 1 ? 0 : recorderType == 3 ? 3 : recorderType == 4 ? 6 : 9;
  const uint8_t count = bytes[4];
  const int index = count == 4 ? 0 : count == 8 ? 1 : 2;
  return base + index;
}

RecTime RecTimeOf(const FrameHeader& h) {
  RecTime t{};
  // Header fields are 32 bits wide, so a damaged value keeps only its low 16 bits here.
  t.year = static_cast<uint16_t>(h.yearOffset + 1996);
  t.month = static_cast<uint16_t>(h.month);
  t.day = static_cast<uint16_t>(h.day);
  t.hour = static_cast<uint16_t>(h.hour);
  t.minute = static_cast<uint16_t>(h.minute);
  t.second = static_cast<uint16_t>(h.second);
  return t;
}

RecTime RecTimeOf(const RvdeBlockHeader& h) {
  RecTime t{};
  t.year = static_cast<uint16_t>(h.yearOffset + 1996);
  t.month = h.month;
  t.day = h.day;
  t.hour = h.hour;
  t.minute = h.minute;
  t.second = h.second;
  return t;
}

bool IsValidHeader(const FrameHeader& h, int cameraCount) {
  // The count is tested before the cast, which would turn a negative count into a huge limit.
  return IsRecordKind(h.recordKind) && cameraCount > 0 && h.camera < static_cast<uint32_t>(cameraCount) &&
         h.blockCount != 0;
}

bool IsLoadable(const FrameHeader& h) { return h.blockCount >= 2 && h.blockCount < kLoadableBlockLimit; }

bool HasPayloadMarker(const void* payload) {
  const auto* p = static_cast<const uint8_t*>(payload);
  return (p[0] == 0xF0 || p[0] == 0xF1) && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF;
}

std::optional<uint32_t> NextRecordOffset(uint32_t offset, const FrameHeader& h) {
  const uint64_t next = uint64_t{offset} + uint64_t{h.blockCount} * kBlockSize;
  // A zero length would leave a walker on the same record for ever.
  if (h.blockCount == 0 || next > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(next);
}

std::optional<uint32_t> PreviousRecordOffset(uint32_t offset, const FrameHeader& h) {
  // Unsigned on purpose: the difference stays right when the low word has carried over, and a
  // previous block ahead of its own wraps to a step too large for a 32-bit offset.
  const uint32_t blocks = h.ownBlockLow - h.prevBlockLow;
  if (blocks == 0) return std::nullopt;
  const uint64_t back = uint64_t{blocks} * kBlockSize;
  if (back > offset) return std::nullopt;
  return static_cast<uint32_t>(offset - back);
}

bool IsPassedOverByHeader(FrameKind kind, const FrameHeader& h) {
  return (IsAudioFrameKind(kind) && h.blockCount < 5) || !IsLoadable(h);
}

bool IsPassedOver(FrameKind kind, const FrameHeader& h, const uint8_t (&payload)[4]) {
  if (IsPassedOverByHeader(kind, h) || !HasPayloadMarker(payload)) return true;
  // Kinds 9 to 12 are exempt from the flag.
  return kind >= 0 && kind <= 8 && (h.layoutFlags & 2) != 0 && payload[0] == 0xF1;
}

bool FitsInFile(uint32_t offset, const FrameHeader& h, uint64_t fileSize) {
  return uint64_t{offset} + uint64_t{h.blockCount} * kBlockSize <= fileSize;
}

ChannelMask RecordCameras(const FrameHeader& h) {
  const uint32_t c = h.camera;
  // Shifting a 32-bit mask by 32 or more is undefined.
  if (c >= 32) return 0;
  switch (h.layoutFlags & 3) {
    // Rounds down to the group's first camera: camera 5 gives the pair 4 and 5, mask 0x30.
    case 1: return ChannelMask{3} << (c & ~1u);
    case 2: return ChannelMask{0xF} << (c & ~3u);
    default: return ChannelMask{1} << c;
  }
}

bool BelongsToSelection(const FrameHeader& h, ChannelMask mask) { return (RecordCameras(h) & mask) != 0; }

uint32_t FrameDurationMs(uint32_t a, uint32_t b, uint32_t laterNtscMarker) {
  const uint64_t fields = a > b ? a - b : b - a;
  // Multiplies before halving to keep the half millisecond: 3 fields give 99 / 2 = 49.
  const uint64_t ms = laterNtscMarker == kNtscMarker ? fields * 33 / 2 : fields * 20;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

void ReverseWords(uint8_t* data, size_t length) {
  if (length % 4 != 0) return;
  for (size_t i = 0; i < length; i += 4) {
    uint32_t word;
    std::memcpy(&word, data + i, 4);
    word = __builtin_bswap32(word);
    std::memcpy(data + i, &word, 4);
  }
}

size_t ExtractAudioSamples(uint16_t recorderType, const uint8_t* block, uint32_t sampleCount, int channel,
                           uint8_t* out) {
  if (channel < 0 || channel > 3) return 0;
  // Keeps the last read at byte 4 * 254 + 3 = 1019, inside the 1,024-byte block.
  const uint32_t n = sampleCount > 255 ? 255 : sampleCount;
  if (recorderType == 3) {
    size_t count = 0;
    // A lone 0x80 is kept as a sample; of a pair neither byte is written.
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t sample = block[4 * i + channel];
      // µ-law silence twice in a row marks the end of the channel's samples.
      if (i + 1 < n && sample == 0x80 && block[4 * (i + 1) + channel] == 0x80) break;
      out[count++] = sample;
    }
    return count;
  }
  if (recorderType == 4) {
    // Shifts signed samples to unsigned: 0 becomes 0x80 and 0xFF (-1) becomes 0x7F.
    for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(block[4 * i + channel] + 128);
    return n;
  }
  return 0;
}

}  // namespace varnel
