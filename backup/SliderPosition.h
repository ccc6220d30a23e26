#pragma once
#include <cstdint>

#include "backup/EngineState.h"

namespace varnel {

// Where the slider thumb stands: position ÷ total of the track.
struct SliderPosition {
  uint64_t position = 0;
  uint64_t total = 0;
};

// A record found at offset of the current recorder backup file, by any walk.
SliderPosition RecordSliderPosition(const EngineState& engine, uint32_t offset);
// A block of a block-stream file; offset is the position after its header.
SliderPosition BlockStreamSliderPosition(const EngineState& engine, uint32_t offset);

}  // namespace varnel
