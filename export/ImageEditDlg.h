#pragma once
#include <cstdint>

#include "export/ExportMessages.h"
#include "export/ImageEditStep.h"
#include "export/SkinnedDialog.h"

namespace varnel {

// The image editor's dialog: twelve buttons whose clicks become
// WM_IMAGE_EDIT_REQUEST commands for the owner (posted; sent at the end of a
// held button's repetition), and below them the sliders of the adjustable
// filters (gamma, the black and white input levels, the sharpening), whose
// moves are sent as Levels and SharpenBy with their setting.
// User-interface thread.
class ImageEditDlg final : public SkinnedDialog {
 public:
  static constexpr uint32_t kGammaSlider = 301;
  static constexpr uint32_t kBlackSlider = 302;
  static constexpr uint32_t kWhiteSlider = 303;
  static constexpr uint32_t kSharpenSlider = 304;
  static constexpr uint32_t kLevelsLabel = 311;
  static constexpr uint32_t kSharpenLabel = 312;

  ImageEditDlg();
  // The command of a button id; 0 for a button without one.
  static int32_t CommandOf(uint32_t id);
  // Gamma x 100 of a gamma slider's position (-100..100: 0.25..4.00, even
  // steps of its logarithm) and back.
  static int GammaHundredthsOf(int position);
  static int GammaPositionOf(int gammaHundredths);
  // The sliders and their labels set to the step they would adjust (a
  // Levels or SharpenBy step); the others neutral.
  void ShowSliders(const ImageEditStep& last);

 private:
  void OnInit() override;
  void OnButtonClick(uint32_t id) override;
  void OnButtonRepeatEnd(uint32_t id) override;
  void OnScroll(uint32_t id) override;
  int Position(uint32_t slider) const;
  LevelsSetting LevelsShown() const;
  void ShowLabels(const LevelsSetting& levels, int sharpenPercent);
};

}  // namespace varnel
