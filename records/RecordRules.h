#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/FrameHeader.h"
#include "records/RecTime.h"
#include "records/RvdeBlockHeader.h"

namespace varnel {

// Code of a whole file, from its first record: 2..16 by camera count and
// recorder type, 17 for block-stream files, 0 when not recognised.
using RecorderKind = int32_t;
inline constexpr RecorderKind kBlockStreamKind = 17;
// Code of one record: 0..11 by recorder type and camera count, 12 for "RVDE".
using FrameKind = int32_t;
inline constexpr FrameKind kRvdeFrameKind = 12;
// Set of cameras, bit n = camera n (shown as camera n + 1).
using ChannelMask = uint32_t;

// 16, 8 or 4 for the three channel-count codes a first record may carry; 0 otherwise.
int CameraCountFromCode(uint8_t channelCountCode);
RecorderKind ClassifyRecorderKind(uint8_t channelCountCode, uint8_t recorderTypeLow);
bool IsAudioRecorderKind(RecorderKind kind);  // recorder types 3 and 4
// The recorder type (3 or 4) whose audio samples a file of kind carries, 0 for kinds without sound.
uint16_t AudioRecorderType(RecorderKind kind);
// From the first 8 bytes of a block (a FrameHeader or an "RVDE" header).
FrameKind ClassifyFrameKind(const void* block);
inline bool IsAudioFrameKind(FrameKind kind) { return kind >= 3 && kind <= 8; }

RecTime RecTimeOf(const FrameHeader& header);
RecTime RecTimeOf(const RvdeBlockHeader& header);

// A header is valid when it has a record kind, a camera below the count and a length.
bool IsValidHeader(const FrameHeader& header, int cameraCount);
// Only records of 2..127 blocks can be loaded for display.
bool IsLoadable(const FrameHeader& header);
inline uint32_t RecordBytes(const FrameHeader& header) { return header.blockCount * kBlockSize; }
// Offsets are taken up to whole blocks; 64-bit, so that the caller sees one that leaves 32 bits.
inline uint64_t RoundUpToBlock(uint64_t offset) { return (offset + kBlockSize - 1) / kBlockSize * kBlockSize; }
// Offset of the picture inside the record, after the payload sub-header.
inline constexpr uint32_t kShortPayloadPictureOffset = 528;
inline constexpr uint32_t kLongPayloadPictureOffset = 540;
inline uint32_t PictureOffset(const FrameHeader& header) {
  return header.payloadVersion == kLongPayloadVersion ? kLongPayloadPictureOffset : kShortPayloadPictureOffset;
}
bool HasPayloadMarker(const void* payload);  // 0xF0 or 0xF1 then three 0xFF

// Sound in recorder records. A record loaded with its sound has its picture
// and its audio block byte-reversed from the short payload's picture offset,
// whatever its payload version says.
inline constexpr uint32_t kAudioPictureOffset = kShortPayloadPictureOffset;
inline uint32_t AudioSampleFrames(const FrameHeader& header) { return header.audioInfo & 0xFF; }
inline uint32_t AudioFlags(const FrameHeader& header) { return header.audioInfo & 0xF000; }
// The record's last 1,024 bytes are its audio block.
inline bool CarriesAudioBlock(const FrameHeader& header) { return (header.audioInfo & kAudioTrailerFlag) != 0; }
// A three-block record holding sound and no picture.
inline bool IsAudioOnlyRecord(const FrameHeader& header) {
  return header.blockCount == 3 && (header.audioInfo & kAudioOnlyFlag) != 0;
}
// Where the audio block of the record at start begins (it may leave 32 bits).
inline uint64_t AudioBlockOffset(uint32_t start, const FrameHeader& header) {
  return uint64_t{start} + uint64_t{header.blockCount} * kBlockSize - kAudioBlockBytes;
}
// An accepted four-camera record of the sound kinds turns the audio controls off.
inline bool DisablesAudioControls(FrameKind kind, const FrameHeader& header) {
  return IsAudioFrameKind(kind) && (header.layoutFlags & 3) == 2;
}

// The next record's offset, or nothing when it would not fit a 32-bit offset.
std::optional<uint32_t> NextRecordOffset(uint32_t offset, const FrameHeader& header);
// The previous record's offset; nothing for the first record of a recording
// (own and previous block numbers equal) or when the step leaves the file's start.
std::optional<uint32_t> PreviousRecordOffset(uint32_t offset, const FrameHeader& header);

// Records a picture walker steps over without showing them. The header alone
// settles short records of the audio kinds and lengths no frame slot loads.
bool IsPassedOverByHeader(FrameKind kind, const FrameHeader& header);
// The rest takes the first four payload bytes (read only when the header did
// not settle it): records flagged 0xF1 in their first payload byte, and
// records without a payload marker, whose picture cannot be located. Damage
// like that is stepped over as the flagged records are, so the pass goes on.
bool IsPassedOver(FrameKind kind, const FrameHeader& header, const uint8_t (&payload)[4]);
// A record whose blocks would run past the end of its file (or past 4 GiB) is
// damage, not a record: the walkers pass over it block by block, as over a
// header that is not valid.
bool FitsInFile(uint32_t offset, const FrameHeader& header, uint64_t fileSize);
// The cameras a record's picture carries: its own, or its pair or quad by
// the record's grouping; none for a camera number past the mask.
ChannelMask RecordCameras(const FrameHeader& header);
bool BelongsToSelection(const FrameHeader& header, ChannelMask mask);

// Time between two records from their field counters, in milliseconds.
uint32_t FrameDurationMs(uint32_t fieldCounterA, uint32_t fieldCounterB, uint32_t laterNtscMarker);

// Reverses the bytes of every 32-bit word in place; a length that is not a
// multiple of 4 is left unchanged.
void ReverseWords(uint8_t* data, size_t length);

// One audio channel's samples of a (byte-reversed back) audio block of n
// sample frames, as unsigned or µ-law bytes ready for output. Writes at most
// sampleCount bytes into out and returns how many; 0 for kinds without audio.
size_t ExtractAudioSamples(uint16_t recorderType, const uint8_t* block, uint32_t sampleCount, int channel,
                           uint8_t* out);

}  // namespace varnel
