#pragma once
#include <QImage>

#include "tools/skin/SkinLayout.h"

namespace varnel::skingen {

enum class FaceState { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// Paints one state of a button. under is the window background beneath the
// button's rectangle, so that rounded corners blend into it; the result has
// the rectangle's size. The thumb is painted on pure red instead.
QImage PaintFace(const ButtonSpec& spec, FaceState state, bool checked, const QImage& under);

// The four states side by side, as the skin table expects them.
QImage PaintFaceStrip(const ButtonSpec& spec, bool checked, const QImage& under);

}  // namespace varnel::skingen
