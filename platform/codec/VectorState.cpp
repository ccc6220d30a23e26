/*
 * Issues vzeroupper in x86-64 builds made with GCC or Clang, after checking for AVX; in other
 * builds it does nothing.
 */
#include "platform/codec/VectorState.h"

namespace varnel {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {
bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}
}  // namespace

void ClearUpperVectorState() {
  if (HasWideVectors()) asm volatile("vzeroupper" ::: "memory");
}

#else

void ClearUpperVectorState() {}

#endif

}  // namespace varnel
