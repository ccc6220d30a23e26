/*
 * Reads /proc/self/status word by word until "VmRSS:" and returns the number after it.
 */
#include "platform/ResidentMemory.h"

#include <fstream>
#include <string>

namespace varnel {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  return 0;
}

}  // namespace varnel
