/*
 * Packs four version numbers, fixed at build time, into two 32-bit words, two to a word: 1 and 2
 * give 0x00010002.
 */
#include "platform/ModuleVersion.h"

#include "ModuleVersionNumbers.h"

namespace varnel {

bool GetModuleFileVersion(FixedFileVersion* version) {
  if (!version) return false;
  version->fileVersionMS = (uint32_t{VARNEL_VERSION_MAJOR} << 16) | uint32_t{VARNEL_VERSION_MINOR};
  version->fileVersionLS = (uint32_t{VARNEL_VERSION_PATCH} << 16) | uint32_t{VARNEL_VERSION_TWEAK};
  return true;
}

const char* ProgramVersionText() { return VARNEL_VERSION_TEXT; }

}  // namespace varnel
