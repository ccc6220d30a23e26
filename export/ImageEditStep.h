#pragma once
#include <cstdint>
#include <string>

#include "export/ExportMessages.h"

namespace varnel {

// The input levels and gamma of one Levels step.
struct LevelsSetting {
  int black = 0;
  int white = 255;
  int gammaHundredths = 100;

  // As carried in a WM_IMAGE_EDIT_REQUEST's lParam and an edit step's value.
  int32_t Packed() const { return black | (white << 8) | (gammaHundredths << 16); }
  static LevelsSetting FromPacked(int64_t value) {
    return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>((value >> 16) & 0xFFFF)};
  }
  friend bool operator==(const LevelsSetting&, const LevelsSetting&) = default;
};

// One entry of the editor's history: a filter and, for the adjustable ones
// (Levels, SharpenBy), its setting.
struct ImageEditStep {
  ImageEditCommand command{};
  int32_t value = 0;
  friend bool operator==(const ImageEditStep&, const ImageEditStep&) = default;
};

// How a still's record names the step: "brighter", "levels 16-235 gamma 1.50",
// "sharpen 150%".
std::string EditStepName(const ImageEditStep& step);

}  // namespace varnel
