#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace varnel {

inline constexpr int kRvdeChannels = 4;

// The 512-byte header of a block of a block-stream file.
struct RvdeBlockHeader {
  uint8_t magic[4];  // "RVDE"
  uint8_t reserved04[4];
  uint64_t channelBlock[kRvdeChannels];
  uint32_t channelBlockCount[kRvdeChannels];
  uint8_t reserved38[16];
  uint64_t ownBlock;
  uint8_t reserved50[12];
  uint8_t yearOffset;
  uint8_t month;
  uint8_t day;
  uint8_t reserved5F;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t reserved63[413];

  static RvdeBlockHeader FromBytes(const void* bytes) {
    RvdeBlockHeader header;
    std::memcpy(&header, bytes, sizeof header);
    return header;
  }
  void ToBytes(void* bytes) const { std::memcpy(bytes, this, sizeof *this); }
};
static_assert(sizeof(RvdeBlockHeader) == 512);
static_assert(offsetof(RvdeBlockHeader, channelBlock) == 0x008);
static_assert(offsetof(RvdeBlockHeader, channelBlockCount) == 0x028);
static_assert(offsetof(RvdeBlockHeader, ownBlock) == 0x048);
static_assert(offsetof(RvdeBlockHeader, yearOffset) == 0x05C);
static_assert(offsetof(RvdeBlockHeader, hour) == 0x060);
static_assert(offsetof(RvdeBlockHeader, second) == 0x062);

inline bool IsRvdeMagic(const void* block) { return std::memcmp(block, "RVDE", 4) == 0; }

// Byte distance from the header to channel c's data: the 64-bit difference of
// block numbers used as a signed 32-bit distance, as recorders expect.
inline int32_t ChannelDataDistance(const RvdeBlockHeader& header, int channel) {
  const uint64_t blocks = header.channelBlock[channel] - header.ownBlock;
  return static_cast<int32_t>(static_cast<uint32_t>(blocks * 512u));
}

}  // namespace varnel
