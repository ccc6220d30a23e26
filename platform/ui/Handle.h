#pragma once
#include <compare>
#include <cstdint>

namespace varnel {

// An opaque handle: a small number that names an object in one of the layer's
// tables. It is never a pointer, so a stale handle is looked up and found
// missing instead of being followed into freed memory. 0 is the null handle.
template <typename Tag>
struct Handle {
  uint32_t value = 0;

  constexpr Handle() = default;
  constexpr Handle(std::nullptr_t) {}
  constexpr explicit operator bool() const { return value != 0; }
  constexpr auto operator<=>(const Handle&) const = default;

  // Handles travel in message parameters and results (WM_ERASEBKGND's DC,
  // WM_GETFONT's font); these convert without reinterpreting pointers.
  constexpr uintptr_t Raw() const { return value; }
  static constexpr Handle FromRaw(uintptr_t raw) {
    Handle h;
    h.value = static_cast<uint32_t>(raw);
    return h;
  }
};

}  // namespace varnel
