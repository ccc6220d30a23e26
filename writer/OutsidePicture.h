#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace varnel {

// Where a recording's picture number `index` (from 0, in record order) is
// kept outside it: folder/NNNNN.j2k.
std::string PictureFilePath(const std::string& folder, int64_t index);

// A recorder picture another encoder made: the codestream at
// PictureFilePath, which must declare width x height. Its length is made
// even, as a recorder keeps it.
Result<std::vector<uint8_t>> ReadOutsidePicture(const std::string& folder, int64_t index, int width, int height);

}  // namespace varnel
