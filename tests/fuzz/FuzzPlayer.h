#pragma once
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzInput.h"

namespace varnel::fuzz {

// A recording opened and walked in every mode by the player's own engine,
// built by the composition root, with its real loading and display threads.
// The clock is a test clock that the display side moves on by a cost per
// picture, so that late pictures make the fast modes jump as on a slow
// machine; the waits of opening and stopping are shortened, so that one
// input takes milliseconds.
//
// Control byte 0: the first mode; 3: a slider seek before it (0xFF none);
// 1, 2: the cameras when bit 0 of byte 4 is set; 5: bit 0 one camera (or
// channel) shown alone, the one from bits 1-3; 6: bits 0-2 the speed step
// (counted from x1), bits 4-5 the cost of a picture; 7: bit 0 audio on (the
// read-ahead of a mapped file), bits 1-3 the delay step.
void WalkEveryMode(const std::string& path, const uint8_t (&control)[kControlBytes], uint64_t fileBytes);

}  // namespace varnel::fuzz
