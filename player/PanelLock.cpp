/*
 * Keeps one entry per held item, its holders as bits, and answers state changes for the caller to
 * apply.
 */
#include "player/PanelLock.h"

namespace varnel {

PanelLock::Changes PanelLock::Release(uint32_t holder) {
  Changes changes;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& entry = it->second;
    if (!(entry.holders & holder)) {
      ++it;
      continue;
    }
    entry.holders &= ~holder;
    if (entry.holders != 0) {
      ++it;
      continue;
    }
    changes.push_back({it->first, entry.wanted});
    it = entries_.erase(it);
  }
  return changes;
}

bool PanelLock::Wants(uint32_t id, bool enabled) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return enabled;
  // Kept for Release: with FILE OPEN held disabled, a request to enable it answers false now and
  // {3, true} at the last release.
  it->second.wanted = enabled;
  return it->second.held;
}

bool PanelLock::Holds(uint32_t holder) const {
  for (const auto& [id, entry] : entries_)
    if (entry.holders & holder) return true;
  return false;
}

}  // namespace varnel
