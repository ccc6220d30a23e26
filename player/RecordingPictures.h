#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace varnel {

// The records of a recording as the display thread receives them, in the
// order of one pass in Play: recorder records with their picture bytes in
// restored order, or block-stream blocks with their channel data.
struct RecordingPictures {
  int kind = 0;  // ClassifyBackupFile's answer
  std::vector<std::vector<uint8_t>> records;
};

// False when the recording could not be played through.
bool CollectRecordingPictures(const std::string& path, RecordingPictures& pictures);

// A picture to decode: where it starts in a collected record and its length.
struct PictureSpan {
  const uint8_t* data = nullptr;
  int32_t size = 0;
};

// The JPEG 2000 codestream of a recorder record, empty when it has none.
PictureSpan RecorderCodestream(const std::vector<uint8_t>& record);
// The channel pictures of a block-stream block, in their order in the block.
std::vector<PictureSpan> BlockStreamChannelPictures(const std::vector<uint8_t>& block);

}  // namespace varnel
