// libFuzzer's entry for one target; VARNEL_FUZZ_ENTRY names its function.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varnel::fuzz::VARNEL_FUZZ_ENTRY(data, size);
}

// Fontconfig keeps what Qt's first lookup of a font allocates where the leak
// checker cannot see it; those are not the targets' leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
