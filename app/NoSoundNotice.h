#pragma once
#include <cstdio>
#include <string>

#include "platform/audio/WaveOut.h"

namespace varnel {

// The programs' one line that sound asked for is not heard: the user asked
// for it, so it goes to standard error (the outputs only pass it on).
inline void SayNoSound(const std::string& reason) {
  std::fprintf(stderr, "varnel: no sound (%s); playing on in silence\n", reason.c_str());
}

inline void SayNoSoundOnStandardError() { SetNoSoundSink(&SayNoSound); }

}  // namespace varnel
