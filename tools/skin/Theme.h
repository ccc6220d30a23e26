/*
 * Holds the palette shared by the painters as constants; inline gives all including files the same
 * objects instead of a copy per file.
 */
#pragma once
#include <QColor>

namespace varnel::skingen::theme {

// A dark panel with one cyan accent; green lights the play mode, red records.
inline const QColor kPanelTop{0x1c, 0x20, 0x27};
inline const QColor kPanelBottom{0x13, 0x16, 0x1b};
inline const QColor kSection{0x1a, 0x1e, 0x25};
inline const QColor kSectionBorder{0x2a, 0x30, 0x3a};
inline const QColor kWell{0x0e, 0x10, 0x14};
inline const QColor kText{0xd0, 0xd7, 0xde};
inline const QColor kTextDim{0x6f, 0x7a, 0x87};
inline const QColor kTextFaint{0x3c, 0x44, 0x4f};
inline const QColor kAccent{0x2f, 0xb8, 0xe6};
inline const QColor kAccentBright{0x6f, 0xd6, 0xfa};
inline const QColor kGreen{0x3f, 0xdc, 0x8a};
inline const QColor kRed{0xff, 0x55, 0x55};
// The two keys must stay exactly full blue and full red. kRed differs from kKeyRed, so artwork in
// that red does not equal the key.
inline const QColor kKeyBlue{0, 0, 255};
inline const QColor kKeyRed{255, 0, 0};
inline const QColor kLcdBack{0x06, 0x09, 0x0c};
inline const QColor kLcdOn{0x5f, 0xe3, 0xff};
inline const QColor kLcdGhost{0x0d, 0x17, 0x1c};

}  // namespace varnel::skingen::theme
