#include "backup/SliderPosition.h"

namespace varnel {

SliderPosition RecordSliderPosition(const EngineState& engine, uint32_t offset) {
  // The distance into the file's data, as the slider seek counts it, so that
  // the thumb and a seek to it meet at the same record.
  const uint64_t into = offset > engine.currentFirst ? offset - engine.currentFirst : 0;
  return {engine.set.lengthBefore + into, engine.set.totalLength};
}

SliderPosition BlockStreamSliderPosition(const EngineState& engine, uint32_t offset) {
  return {offset, engine.currentLength};
}

}  // namespace varnel
