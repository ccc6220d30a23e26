/*
 * Maps a requested font face to a family name for Qt. Names are trimmed and compared without
 * regard to case.
 */
#include "src/FontFaces.h"

#include <QString>
#include <array>
#include <utility>

#include "platform/ui/GdiTypes.h"

namespace varnel::raster {

std::string ResolveFontFamily(std::u16string_view face, uint32_t pitchAndFamily) {
  static constexpr std::array<std::pair<const char*, const char*>, 9> kFaces{{
      {"arial", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"fixedsys", "DejaVu Sans Mono"},
      {"terminal", "DejaVu Sans Mono"},
      {"tahoma", "DejaVu Sans"},
      {"ms sans serif", "DejaVu Sans"},
      {"ms shell dlg", "DejaVu Sans"},
  }};
  QString name = QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size())).trimmed();
  QString key = name.toLower();
  for (const auto& [from, to] : kFaces)
    if (key == QLatin1String(from)) return to;
  // With no name to go by, the low two bits of pitchAndFamily choose between a fixed-pitch and a
  // proportional face.
  if (name.isEmpty()) return (pitchAndFamily & 0x3) == FIXED_PITCH ? "DejaVu Sans Mono" : "DejaVu Sans";
  // A face not in the table passes through with its own spelling, leaving any substitution to Qt.
  return name.toStdString();
}

}  // namespace varnel::raster
