#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::raster {

// The installed family that stands in for a face of the original platform:
// metric-compatible Liberation faces where they exist, DejaVu otherwise.
std::string ResolveFontFamily(std::u16string_view face, uint32_t pitchAndFamily);

}  // namespace varnel::raster
