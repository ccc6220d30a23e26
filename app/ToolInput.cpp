#include "app/ToolInput.h"

#include <cstdio>

#include "backup/RecordingProbe.h"

namespace varnel {

int ClassifyToolInput(const char* command, const std::string& path) {
  const RecordingProbe probe = ProbeRecording(path);
  if (probe.kind == kNotABackup)
    std::fprintf(stderr, "varnel-tool %s: %s: %s\n", command, path.c_str(), probe.problem.c_str());
  return probe.kind;
}

}  // namespace varnel
