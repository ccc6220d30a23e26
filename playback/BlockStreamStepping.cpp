/*
 * Computes how far fast playback of a block stream jumps between shown blocks, as plain arithmetic
 * on the arguments with the speed table as its only data.
 */
#include "playback/BlockStreamStepping.h"

#include "records/FrameHeader.h"

namespace varnel {

uint32_t BlockStreamSpeedHundredths(int speedIndex) {
  static constexpr uint32_t kFactor[7] = {15, 50, 100, 400, 800, 1600, 3200};
  return speedIndex >= 0 && speedIndex <= 6 ? kFactor[speedIndex] : 100;
}

std::optional<uint32_t> BlockStreamStepTarget(PlayMode mode, int speedIndex, uint32_t position, uint32_t average,
                                              uint32_t fileSize) {
  const uint64_t f = BlockStreamSpeedHundredths(speedIndex);
  uint64_t target;
  if (mode == PlayMode::FastForward) {
    // The slow factors are the clock's to keep; they read every block.
    if (f <= 100) return std::nullopt;
    uint64_t step = uint64_t{average} * f / 100;
    // With 1000 bytes left and a step of 4000 this moves on by 500, so the target stays inside the
    // file.
    if (uint64_t{position} + step >= fileSize) step = fileSize > position ? (fileSize - position) / 2 : 0;
    target = uint64_t{position} + step;
  } else if (mode == PlayMode::Rewind) {
    // An average of 10000 at factor 400 goes back 80000 bytes; a step past the start lands on 0.
    const uint64_t step = 2 * uint64_t{average} * f / 100;
    target = step > position ? 0 : position - step;
  } else {
    return std::nullopt;
  }
  if (target > UINT32_MAX) return std::nullopt;
  // Rounds down to a whole multiple of kBlockSize.
  return static_cast<uint32_t>(target / kBlockSize * kBlockSize);
}

}  // namespace varnel
