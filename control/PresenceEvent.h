#pragma once
#include <string>
#include <string_view>

namespace varnel {

// A named object every process of the user can see while someone holds it,
// as the control holds "Global\KESTA_WEB_PLAYER" for its life: a lock file
// in $XDG_RUNTIME_DIR/varnel held with a shared lock, so any number of
// holders can exist and the last one's end (or crash) frees the name.
// Any thread; one object per holder.
class PresenceEvent {
 public:
  PresenceEvent() = default;
  // Holds the name; IsHeld() is false when it cannot (no runtime folder).
  explicit PresenceEvent(std::string_view name);
  ~PresenceEvent();
  PresenceEvent(PresenceEvent&& other) noexcept;
  PresenceEvent& operator=(PresenceEvent&& other) noexcept;
  PresenceEvent(const PresenceEvent&) = delete;
  PresenceEvent& operator=(const PresenceEvent&) = delete;

  bool IsHeld() const { return fd_ >= 0; }
  // Whether someone else held the name when this one took it.
  bool AlreadyExisted() const { return alreadyExisted_; }
  void Close();

  // Whether anyone holds the name now.
  static bool Exists(std::string_view name);
  // The lock file of a name; empty without a runtime folder.
  static std::string PathOf(std::string_view name);

 private:
  int fd_ = -1;
  bool alreadyExisted_ = false;
};

inline constexpr std::string_view kPresenceEventName = "Global\\KESTA_WEB_PLAYER";

}  // namespace varnel
