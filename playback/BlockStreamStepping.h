#pragma once
#include <cstdint>
#include <optional>

#include "playback/PlayMode.h"

namespace varnel {

// Speed factors of block-stream playback by speed index 0..6, in hundredths:
// 0.15, 0.5, 1, 4, 8, 16, 32 (an index outside the table plays at 1).
uint32_t BlockStreamSpeedHundredths(int speedIndex);

// Where the fast modes of a block stream go on searching after a block, so
// that they show a part of the blocks: position is the reader's after the
// block, average the average block with its header (bytes). FastForward
// jumps factor x average ahead (half the rest of the file when that would
// reach its end), Rewind 2 x factor x average back from position; nothing at
// the factors that show every block, and nothing in the other modes: the
// backward search itself starts before the block just shown.
std::optional<uint32_t> BlockStreamStepTarget(PlayMode mode, int speedIndex, uint32_t position, uint32_t average,
                                              uint32_t fileSize);

}  // namespace varnel
