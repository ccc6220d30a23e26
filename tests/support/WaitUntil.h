#pragma once
#include <chrono>
#include <thread>

namespace varnel::test {

// Tests wait for what they look for, never for a fixed time: true once
// condition holds, false when timeout passed first.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace varnel::test
