#pragma once
#include <cstdint>

namespace varnel {

// The fixed file version of the program, as a version resource carries it:
// major << 16 | minor in the most significant word, patch << 16 | tweak in
// the least significant one.
struct FixedFileVersion {
  uint32_t fileVersionMS = 0;
  uint32_t fileVersionLS = 0;
};

// The project's version compiled into the program; false when it has none.
bool GetModuleFileVersion(FixedFileVersion* version);
// The same version as text ("0.1.0"), for --version and the package.
const char* ProgramVersionText();

}  // namespace varnel
