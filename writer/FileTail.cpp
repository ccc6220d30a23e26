/*
 * Closes off a recording file. The zeros carry it to a 655,360-byte boundary, the stale bytes come
 * from the caller's generator, and the sizes are noted on the way before the file is finished and
 * listed.
 */
#include "writer/FileTail.h"

#include <vector>

namespace varnel {

Result<void> WriteFileTail(OutputFile& file, std::mt19937& rng) {
  const uint64_t end = file.Position();
  uint64_t boundary = (end + kScanUnit - 1) / kScanUnit * kScanUnit;
  if (boundary < 2ull * kScanUnit) boundary = 2ull * kScanUnit;
  if (auto zeros = file.WriteZeros(boundary - end); !zeros) return zeros;
  // 655,360 / 512 is 1,280 blocks, so this gives 1 to 1,279: the partial unit is neither empty nor
  // whole.
  const uint32_t partialBlocks = 1 + rng() % (kScanUnit / 512 - 1);
  std::vector<uint8_t> stale(kScanUnit + partialBlocks * 512u);
  for (size_t i = 0; i < stale.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(rng() >> 24);
    if (byte == 0xD9) byte = 0xD8;  // no end marker pair, in either storage order
    if (i % 512 == 0) byte = 0;     // no record kind, no "RVDE"
    stale[i] = byte;
  }
  // Manifest offsets are 32-bit, so the size is checked before the stale bytes go out.
  if (file.Position() + stale.size() > UINT32_MAX)
    return Error{ErrorKind::TooLarge, "recording too large for one file: use more parts or fewer seconds"};
  return file.Write(stale.data(), stale.size());
}

Result<void> FinishSampleFile(OutputFile& file, bool tail, std::mt19937& rng, SampleFile& info, WrittenFiles& written,
                              SampleManifest& manifest) {
  info.recordsEnd = static_cast<uint32_t>(file.Position());
  if (tail) {
    if (auto written = WriteFileTail(file, rng); !written) return written;
  }
  info.fileSize = static_cast<uint32_t>(file.Position());
  if (auto finished = file.Finish(); !finished) return finished;
  // Listed only once Finish has succeeded; until then the OutputFile itself removes the file.
  written.Add(info.path);
  manifest.files.push_back(info);
  return {};
}

}  // namespace varnel
