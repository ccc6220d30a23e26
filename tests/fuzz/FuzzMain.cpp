// libFuzzer's entry for one target; VARNEL_FUZZ_ENTRY names its function.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varnel::fuzz::VARNEL_FUZZ_ENTRY(data, size);
}
