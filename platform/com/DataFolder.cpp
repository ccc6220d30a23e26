#include "platform/com/DataFolder.h"

#include <cstdlib>

namespace varnel {

std::string ComponentDataFolder() {
  // The XDG rules ignore a relative data home.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return std::string(data) + "/varnel";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.local/share/varnel";
  return {};
}

}  // namespace varnel
