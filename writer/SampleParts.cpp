/*
 * Lists the chosen path first and derives the rest from its stem: three parts of d/a.ajp give
 * d/a.ajp, d/a.AJ0 and d/a.AJ1.
 */
#include "writer/SampleParts.h"

namespace varnel {

std::vector<std::string> SamplePartPaths(const std::string& path, int parts) {
  std::vector<std::string> paths;
  if (parts < 1) return paths;
  paths.push_back(path);
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory, so x.y/rec has no extension.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  for (int i = 0; i + 1 < parts; ++i) paths.push_back(stem + ".AJ" + std::to_string(i));
  return paths;
}

}  // namespace varnel
