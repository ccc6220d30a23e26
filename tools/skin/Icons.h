#pragma once
#include <QColor>
#include <QPainter>
#include <QRectF>

#include "tools/skin/SkinLayout.h"

namespace varnel::skingen {

// Draws an icon centred in box, in one colour (red for the record dot when
// the caller passes accent true).
void DrawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& colour, bool accent = false);

}  // namespace varnel::skingen
