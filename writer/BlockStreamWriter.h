#pragma once
#include <string>

#include "writer/OutputFile.h"
#include "writer/SampleManifest.h"
#include "writer/SampleOptions.h"

namespace varnel {

// Writes a block-stream file of "RVDE" blocks with the JPEG pictures of four
// channels and fills the manifest. Options are taken as checked.
Result<void> WriteBlockStream(const SampleOptions& options, SampleManifest& manifest, WrittenFiles& written);

// A channel's JPEG as the recorder stores it: its start irregularity applied,
// the channel number in the low two bits of byte 10, the end marker (when
// kept) with its 0xD9 on an even offset, then 0xFF up to whole blocks.
std::vector<uint8_t> StoreChannelJpeg(const std::vector<uint8_t>& jpeg, JpegStart start, int channel,
                                      uint16_t spareBytes);

}  // namespace varnel
