/*
 * Lays out a record header so that its members sit at their byte offsets in the file, which makes
 * one memcpy in either direction the whole conversion. The asserts after the struct stop the build
 * when a host's byte order or an edit to the fields breaks that match. FirstWord and IsRecordKind
 * let a reader test a raw block's first four bytes before it copies the full header.
 */
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "records/RecTime.h"

namespace varnel {

inline constexpr uint32_t kBlockSize = 512;
inline constexpr int32_t kRecordKindA = -6;
inline constexpr int32_t kRecordKindB = -5;
inline constexpr uint32_t kNtscMarker = 0xFFFF0000u;
// Compared for equality as a whole; every other version value gets the shorter payload sub-header.
inline constexpr uint32_t kLongPayloadVersion = 0xFFF70401u;
inline constexpr uint32_t kAudioTrailerFlag = 0x8000;  // last 1,024 bytes are audio
inline constexpr uint32_t kAudioOnlyFlag = 0x4000;     // a three-block record of audio only
inline constexpr uint32_t kAudioBlockBytes = 1024;
// Exclusive, so the longest loadable record is 127 blocks or 65,024 bytes, just under 64 KiB.
inline constexpr uint32_t kLoadableBlockLimit = 128;  // records must be shorter than this

// The 512-byte header at the start of every record of a recorder backup.
// Decoded with one memcpy: the fields are little-endian and so is every host we build for.
struct FrameHeader {
  int32_t recordKind;
  // The code for 16 cameras is 0x16, not 0x10.
  uint8_t channelCountCode;
  uint8_t reserved05;
  uint16_t recorderType;
  uint32_t reserved08;
  uint32_t fieldCounter;
  uint8_t reserved10[28];
  uint32_t prevBlockHigh;
  // Stepping back uses the low words only: own 1000 less previous 960 is 40 blocks, or 20,480
  // bytes.
  uint32_t prevBlockLow;
  uint32_t ownBlockHigh;
  uint32_t ownBlockLow;
  uint32_t reserved3C;
  // Counts the header's own block too, so this times 512 is the step to the next record.
  uint32_t blockCount;
  uint32_t recorderInfo[2];
  uint8_t reserved4C[16];
  uint32_t camera;
  // Years since 1996: 11 means 2007.
  uint32_t yearOffset;
  uint32_t month;
  uint32_t day;
  uint32_t hour;
  uint32_t minute;
  uint32_t second;
  uint32_t frameInfo;
  uint32_t reserved7C;
  // The low two bits group cameras: 1 a pair, 2 a quad.
  uint32_t layoutFlags;
  uint8_t recorderInfo2[56];
  uint32_t ntscMarker;
  uint8_t reservedC0[16];
  uint32_t audioInfo;
  uint32_t audioSequence;
  uint32_t audioInfo2;
  uint32_t hasAudio;
  uint32_t payloadVersion;
  uint8_t reservedE4[284];

  // Needs 512 readable bytes but no alignment, as the bytes are copied and not cast.
  static FrameHeader FromBytes(const void* bytes) {
    FrameHeader header;
    std::memcpy(&header, bytes, sizeof header);
    return header;
  }
  void ToBytes(void* bytes) const { std::memcpy(bytes, this, sizeof *this); }
};
static_assert(std::endian::native == std::endian::little, "records are decoded by memcpy");
static_assert(sizeof(FrameHeader) == 512);
static_assert(offsetof(FrameHeader, channelCountCode) == 0x004);
static_assert(offsetof(FrameHeader, recorderType) == 0x006);
static_assert(offsetof(FrameHeader, fieldCounter) == 0x00C);
static_assert(offsetof(FrameHeader, prevBlockHigh) == 0x02C);
static_assert(offsetof(FrameHeader, prevBlockLow) == 0x030);
static_assert(offsetof(FrameHeader, ownBlockLow) == 0x038);
static_assert(offsetof(FrameHeader, blockCount) == 0x040);
static_assert(offsetof(FrameHeader, recorderInfo) == 0x044);
static_assert(offsetof(FrameHeader, camera) == 0x05C);
static_assert(offsetof(FrameHeader, yearOffset) == 0x060);
static_assert(offsetof(FrameHeader, second) == 0x074);
static_assert(offsetof(FrameHeader, frameInfo) == 0x078);
static_assert(offsetof(FrameHeader, layoutFlags) == 0x080);
static_assert(offsetof(FrameHeader, recorderInfo2) == 0x084);
static_assert(offsetof(FrameHeader, ntscMarker) == 0x0BC);
static_assert(offsetof(FrameHeader, audioInfo) == 0x0D0);
static_assert(offsetof(FrameHeader, audioSequence) == 0x0D4);
static_assert(offsetof(FrameHeader, hasAudio) == 0x0DC);
static_assert(offsetof(FrameHeader, payloadVersion) == 0x0E0);
static_assert(offsetof(FrameHeader, reservedE4) == 0x0E4);

// The 32-bit little-endian value at the start of a block.
inline int32_t FirstWord(const void* block) {
  int32_t value;
  std::memcpy(&value, block, sizeof value);
  return value;
}

inline bool IsRecordKind(int32_t recordKind) { return recordKind == kRecordKindA || recordKind == kRecordKindB; }

}  // namespace varnel
