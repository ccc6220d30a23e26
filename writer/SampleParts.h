#pragma once
#include <string>
#include <vector>

namespace varnel {

// The files of a set of parts: the chosen path, then the same name with the
// extensions ".AJ0", ".AJ1", ... in place of its own.
std::vector<std::string> SamplePartPaths(const std::string& path, int parts);

}  // namespace varnel
