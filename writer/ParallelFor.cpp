/*
 * Worker threads draw indices from one shared counter until it reaches count or a call fails. With
 * one worker or none, the caller's thread does the work.
 */
#include "writer/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace varnel {

bool ParallelFor(size_t count, int threads, const std::function<bool(size_t)>& body) {
  unsigned n =
      threads > 0 ? static_cast<unsigned>(threads) : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  n = static_cast<unsigned>(std::min<size_t>(n, count));
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    for (size_t i = next++; i < count && ok.load(); i = next++) {
      bool done = false;
      try {
        // An exception leaving a thread's function would end the program, so it counts as a failed
        // call.
        done = body(i);
      } catch (...) { done = false; }
      if (!done) ok = false;
    }
  };
  if (n <= 1) {
    work();
    return ok;
  }
  {
    std::vector<std::jthread> pool;
    pool.reserve(n);
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(work);
  }  // joined here
  return ok;
}

}  // namespace varnel
