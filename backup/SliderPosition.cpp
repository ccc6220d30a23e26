#include "backup/SliderPosition.h"

namespace varnel {

SliderPosition RecordSliderPosition(const EngineState& engine, uint32_t offset) {
  // The offset is compared with the data length, not with the end of the
  // data; records past that point are placed without the first-record shift.
  // Unsigned 64-bit arithmetic; the view keeps the thumb on its track.
  const uint64_t before = engine.set.lengthBefore;
  const uint64_t position =
      offset < engine.currentLength ? before + offset - engine.currentFirst : before + offset;
  return {position, engine.set.totalLength};
}

SliderPosition AudioPassSliderPosition(const EngineState& engine, uint32_t offset) {
  return {engine.set.lengthBefore + offset, engine.set.totalLength};
}

SliderPosition BlockStreamSliderPosition(const EngineState& engine, uint32_t offset) {
  return {offset, engine.currentLength};
}

}  // namespace varnel
