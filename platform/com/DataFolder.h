#pragma once
#include <string>

namespace varnel {

// The folder of the component model's registry and registered type libraries:
// "varnel" in the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
// Read at every call, so that a test can point it elsewhere. Empty when
// neither is set.
std::string ComponentDataFolder();

}  // namespace varnel
