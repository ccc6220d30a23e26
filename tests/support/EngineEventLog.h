#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "playback/LoadObserver.h"

namespace varnel::test {

// What the loading thread hands over and how its passes end, in order: the
// one observer of engine events the suites share. Any thread.
class EngineEventLog final : public LoadObserver {
 public:
  void OnHandOver(const FrameSlot&, int fileIndex, uint32_t offset) override {
    std::lock_guard lock(mutex_);
    handed_.emplace_back(fileIndex, offset);
  }
  void OnPassEnded(PlayMode mode, PassResult result) override {
    std::lock_guard lock(mutex_);
    passes_.push_back({mode, result});
  }

  // (file index, record offset) of each record handed over.
  std::vector<std::pair<int, uint32_t>> Handed() const {
    std::lock_guard lock(mutex_);
    return handed_;
  }
  std::vector<uint32_t> Offsets() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> offsets;
    for (const auto& h : handed_) offsets.push_back(h.second);
    return offsets;
  }
  size_t HandedCount() const {
    std::lock_guard lock(mutex_);
    return handed_.size();
  }
  // The results of the passes ended, in order.
  std::vector<int> Results() const {
    std::lock_guard lock(mutex_);
    std::vector<int> results;
    for (const Pass& p : passes_) results.push_back(p.result);
    return results;
  }
  size_t PassesEnded() const {
    std::lock_guard lock(mutex_);
    return passes_.size();
  }
  // How many passes of mode ended.
  size_t Count(PlayMode mode) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(passes_.begin(), passes_.end(), [mode](const Pass& p) { return p.mode == mode; }));
  }
  // The result of the last pass (of mode) ended; -1 while none has.
  int LastResult() const {
    std::lock_guard lock(mutex_);
    return passes_.empty() ? -1 : passes_.back().result;
  }
  int LastResult(PlayMode mode) const {
    std::lock_guard lock(mutex_);
    for (auto p = passes_.rbegin(); p != passes_.rend(); ++p)
      if (p->mode == mode) return p->result;
    return -1;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handed_.clear();
    passes_.clear();
  }

 private:
  struct Pass {
    PlayMode mode;
    int result;
  };
  mutable std::mutex mutex_;
  std::vector<std::pair<int, uint32_t>> handed_;
  std::vector<Pass> passes_;
};

}  // namespace varnel::test
