#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace varnel {

// The panel's three step tables; the texts keep their leading blanks, as the
// labels show them.
inline constexpr std::array<std::u16string_view, 6> kDelaySteps = {u" 1", u" 2", u" 4", u" 8", u"16", u"32"};
inline constexpr std::array<std::u16string_view, 7> kSpeedSteps = {u"1/4", u"1/2", u"  1", u"  2",
                                                                   u"  4", u"  8", u" 16"};
inline constexpr std::array<std::u16string_view, 5> kMultilayerSteps = {u" 1", u" 2", u" 3", u" 4", u" 5"};
inline constexpr uint16_t kDefaultDelayIndex = 0;
inline constexpr uint16_t kDefaultSpeedIndex = 2;  // normal speed
inline constexpr uint16_t kDefaultMultilayerIndex = 2;

// One step up (stopping at the last entry of a table of count entries) or down
// (stopping at 0).
constexpr uint16_t StepIndex(uint16_t index, bool up, size_t count) {
  if (up) return index + 1u >= count ? static_cast<uint16_t>(count - 1) : static_cast<uint16_t>(index + 1);
  return index > 0 ? static_cast<uint16_t>(index - 1) : 0;
}

}  // namespace varnel
