#pragma once
#include <cstdint>

namespace varnel {

// Millisecond sleep and processor yield, the only two ways engine threads wait
// for each other's flags.
void Sleep(uint32_t milliseconds);
void YieldProcessor();

}  // namespace varnel
