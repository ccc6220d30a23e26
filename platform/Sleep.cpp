/*
 * Both waits hand the processor to other threads through the standard library.
 */
#include "platform/Sleep.h"

#include <chrono>
#include <thread>

namespace varnel {

void Sleep(uint32_t milliseconds) {
  // Zero means a yield, not a timed sleep.
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void YieldProcessor() { std::this_thread::yield(); }

}  // namespace varnel
