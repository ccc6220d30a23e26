#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace varnel {

// What the shown dialogs hold on the panel. A dialog takes items (buttons and
// form controls, by id) at the state it needs them in while it is shown; what
// anything else asks of a held item meanwhile (the engine's pause enabling
// FILE OPEN, a division change enabling cameras) is kept and comes into force
// when the last dialog holding the item lets it go. Pure state: the view
// applies what it answers. User-interface thread.
class PanelLock {
 public:
  struct Item {
    uint32_t id;
    bool enabled;  // the state held
  };
  using Changes = std::vector<std::pair<uint32_t, bool>>;

  // holder: one bit per dialog. wasEnabled tells each item's state now.
  // Answers the items to change; taking again what is held changes nothing.
  template <typename Items, typename WasEnabled>
  Changes Take(uint32_t holder, const Items& items, WasEnabled wasEnabled) {
    Changes changes;
    for (const Item& item : items) {
      auto [entry, fresh] = entries_.try_emplace(item.id, Entry{wasEnabled(item.id), item.enabled, 0});
      if (!fresh && (entry->second.holders & holder)) continue;
      entry->second.held = item.enabled;
      entry->second.holders |= holder;
      changes.push_back({item.id, item.enabled});
    }
    return changes;
  }
  // The holder's items that no other holder keeps, at what was last asked of them.
  Changes Release(uint32_t holder);
  // What an item asked to be enabled or not is to be set to now.
  bool Wants(uint32_t id, bool enabled);
  bool Holds(uint32_t holder) const;
  // Everything let go without changes (the panel's buttons went).
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    bool wanted;
    bool held;
    uint32_t holders;
  };
  std::map<uint32_t, Entry> entries_;
};

}  // namespace varnel
