#pragma once
#include <cstddef>
#include <functional>

namespace varnel {

// Runs body(0) .. body(count - 1) on up to threads threads (0 = the
// machine's, at most 8) and waits for all. Returns false when any call did.
// Calls must not depend on each other's order.
bool ParallelFor(size_t count, int threads, const std::function<bool(size_t)>& body);

}  // namespace varnel
