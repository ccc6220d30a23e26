#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "backup/CameraCoverage.h"
#include "backup/RecordingSurvey.h"
#include "records/RecTime.h"

namespace varnel {

// A block of a block-stream file as the engine's forward walk meets it.
struct SurveyedBlock {
  uint32_t offset = 0;   // of its header
  int64_t time = 0;      // calendar seconds
  uint8_t channels = 0;  // bit c: channel c has a picture in it
};

// What one forward walk over a block-stream file tells an examiner: its
// blocks in order and each channel's coverage.
struct BlockStreamSurvey {
  std::vector<SurveyedBlock> blocks;
  std::vector<CameraCoverageRow> coverage;
  bool complete = false;  // false when stopped before the end, or when the file could not be read
};

// Walks the blocks from first to last (the scan's first and last block) as
// Play does: a header found at a 512-byte step, then its channels' data
// stepped over. Reads with a reader of its own (the caller's thread); stops
// early when stop turns true.
BlockStreamSurvey SurveyBlockStream(const std::string& path, uint32_t first, uint32_t last,
                                    const std::atomic<bool>* stop = nullptr, const SurveyProgress& progress = {});

// The first block at or after wanted with a picture of one of cameras (bit
// c: channel c), or null.
const SurveyedBlock* FirstBlockAtOrAfter(const BlockStreamSurvey& survey, int64_t wanted, uint32_t cameras);

}  // namespace varnel
