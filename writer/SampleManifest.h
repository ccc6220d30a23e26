#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/RecTime.h"

namespace varnel {

// What the writer chose, so that readers can be checked against it.

enum class SampleRecordType { Picture, AudioOnly, PassedOver };

// One record of a recorder backup.
struct SampleRecord {
  int fileIndex = 0;
  uint32_t offset = 0;  // file offset of the header
  SampleRecordType type = SampleRecordType::Picture;
  int32_t recordKind = -6;
  uint32_t camera = 0;  // header camera: the first camera of a pair or group
  uint32_t blockCount = 0;
  uint32_t fieldCounter = 0;
  RecTime time{};
  uint32_t grouping = 0;  // layoutFlags & 3
  uint32_t layoutFlags = 0;
  uint8_t payloadMarker = 0;  // 0xF0, 0xF1, or 0 for audio-only records
  uint32_t ownBlockLow = 0;
  uint32_t prevBlockLow = 0;
  uint32_t audioInfo = 0;
  uint32_t audioSequence = 0;
  uint32_t pictureOffset = 0;  // 528 or 540 within the record (pictures only)
  uint32_t pictureBytes = 0;   // codestream length (pictures only)
  int width = 0, height = 0;   // picture size (pictures only)
};

// Start irregularities of a block-stream channel picture.
enum class JpegStart { Regular, SpareLeadingByte, MissingLeadingFF, TwoSpareBytes, MissingEndMarker };

// One "RVDE" block of a block-stream file.
struct SampleBlock {
  uint32_t offset = 0;
  RecTime time{};
  std::array<uint32_t, 4> channelBlockCount{};  // 0 = channel absent
  std::array<JpegStart, 4> start{};
  std::array<uint32_t, 4> jpegBytes{};  // stored stream length before padding
  int width = 0, height = 0;
};

struct SampleFile {
  std::string path;
  uint32_t fileSize = 0;
  uint32_t firstRecord = 0;          // offset of the first record or block
  uint32_t lastRecord = 0;           // offset of the last record or block
  uint32_t recordsEnd = 0;           // offset after the last record; the tail follows
  uint32_t lastPictureEndBlock = 0;  // block holding the last picture's end marker
  RecTime startTime{};
  RecTime endTime{};
  int recordCount = 0;
};

struct SampleManifest {
  std::vector<SampleFile> files;
  std::vector<SampleRecord> records;  // recorder backups
  std::vector<SampleBlock> blocks;    // block-stream files
  int cameras = 0;
  uint8_t channelCountCode = 0;
  int recorderType = 0;
  bool hasAudio = false;
  bool ntsc = false;
};

}  // namespace varnel
