#pragma once
#include <cstddef>
#include <cstdint>

namespace varnel {

// What a codestream's image and tile size marker (right after its start
// marker) declares, read without the decoder: OpenJPEG allocates the state of
// every tile and tile-component while it reads this marker, before any check
// of ours could run.
struct J2KDeclaredSize {
  uint64_t width = 0;   // Xsiz - XOsiz
  uint64_t height = 0;  // Ysiz - YOsiz
  uint64_t tiles = 0;
  uint32_t components = 0;
};

// False when the bytes do not start with a whole, consistent size marker.
bool ReadJ2KDeclaredSize(const uint8_t* source, size_t length, J2KDeclaredSize& size);

// Whether `length` bytes of codestream can carry what the marker declares:
// every tile needs at least its tile-part header (SOT and SOD, 14 bytes) and
// every tile-component at least one packet of one byte. A declaration beyond
// that is damage, refused before the decoder sets up its state for it.
bool J2KDeclarationFitsBytes(const J2KDeclaredSize& size, size_t length);

}  // namespace varnel
