#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "writer/OutputFile.h"
#include "writer/SampleManifest.h"

namespace varnel {

inline constexpr uint32_t kScanUnit = 655'360;  // the 640 KB unit readers scan files in

// What a recorder leaves after the last record of a backup: zero blocks up to
// the next 640 KB unit (and at least up to the second one), one whole unit of
// stale bytes and a partial unit of them. The stale bytes never look like a
// record, a block header or a picture end, and the backward scans, which
// start before the last whole unit, meet only zeros before the records.
Result<void> WriteFileTail(OutputFile& file, std::mt19937& rng);

// After the last record of a file: its tail (when tail), its closing and its
// entry in the manifest.
Result<void> FinishSampleFile(OutputFile& file, bool tail, std::mt19937& rng, SampleFile& info, WrittenFiles& written,
                              SampleManifest& manifest);

}  // namespace varnel
