#pragma once
#include <cstdint>

#include "platform/ui/Dialog.h"

namespace varnel {

// The player's form: a child form without a caption holding the labels, the
// clock's static control and the audio controls, each moved onto its skin
// rectangle by the layout step.
namespace control {
inline constexpr uint32_t kDelayLabel = 201;
inline constexpr uint32_t kSpeedLabel = 202;
inline constexpr uint32_t kClock = 203;
inline constexpr uint32_t kMultilayerLabel = 204;
inline constexpr uint32_t kAudioOn = 207;
inline constexpr uint32_t kChannel1 = 209;  // "CH 01".."CH 04" are 209..212
inline constexpr uint32_t kChannel4 = 212;
inline constexpr uint32_t kSkipList = 213;
inline constexpr uint32_t kSkipLabel = 214;
}  // namespace control

// The form's template: its size is the panel's, given when it is made.
DialogTemplate PlayerFormTemplate(int32_t width, int32_t height);

}  // namespace varnel
