#pragma once
#include <QImage>

namespace varnel::skingen {

// The clock's glyphs, 12 pixels high: digit d at 9 * d (9 wide), the colon
// at 90 (6 wide), the morning marker at 96 and the afternoon marker at 114
// (18 wide each); 132 pixels in all.
QImage PaintGlyphStrip();

}  // namespace varnel::skingen
