#pragma once
#include <QImage>

#include "tools/skin/SkinLayout.h"

namespace varnel::skingen {

// The panel background (with pure blue under the windows that lie over it),
// the slider's background and fill, and the two dialog backgrounds.
QImage PaintPanel(const SkinLayout& layout);
QImage PaintSliderFill(const SkinLayout& layout);
QImage PaintEditDialog(const SkinLayout& layout);
QImage PaintAviDialog(const SkinLayout& layout);

}  // namespace varnel::skingen
