/*
 * Gives one edit step the short text under which an export's record lists it, unpacking the
 * setting of the adjustable filters.
 */
#include "export/ImageEditStep.h"

#include <cstdio>

namespace varnel {

std::string EditStepName(const ImageEditStep& step) {
  switch (step.command) {
    case ImageEditCommand::Brighter: return "brighter";
    case ImageEditCommand::Darker: return "darker";
    case ImageEditCommand::Sharpen: return "sharpen";
    case ImageEditCommand::Blur: return "blur";
    case ImageEditCommand::ContrastUp: return "contrast up";
    case ImageEditCommand::ContrastDown: return "contrast down";
    case ImageEditCommand::Levels: {
      const LevelsSetting l = LevelsSetting::FromPacked(step.value);
      char text[48];
      // Hundredths are split into whole and two-digit rest: 105 reads 1.05.
      std::snprintf(text, sizeof text, "levels %d-%d gamma %d.%02d", l.black, l.white, l.gammaHundredths / 100,
                    l.gammaHundredths % 100);
      return text;
    }
    case ImageEditCommand::SharpenBy: return "sharpen " + std::to_string(step.value) + "%";
    // Commands that are no filter, such as Undo or Save, have no name here.
    default: return "?";
  }
}

}  // namespace varnel
