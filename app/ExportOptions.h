#pragma once
#include <optional>
#include <string>
#include <vector>

#include "records/RecTime.h"

namespace varnel {

// What varnel-tool export was asked for.
struct ExportOptions {
  std::vector<std::string> paths;
  int camera = 0;            // 1-based; 0 with --cameras
  std::vector<int> cameras;  // 1-based, ascending, each once (--cameras)
  std::string out;           // the clip or still; a folder with --cameras or several paths
  std::optional<RecTime> from, to;
  int rate = 10;
  int limit = 650;       // MB
  int jobs = 0;          // 0: not asked for
  bool asShown = false;  // each picture once, --rate of them a second
  bool overlay = true;   // the camera's title and time drawn in
  int crf = -1;          // H.264 quality; -1: near-lossless
};

// The one-camera export of options.paths[0] (a clip or a still).
int RunCameraExport(const ExportOptions& options);
// One pass over options.paths[0] into a clip per camera of options.cameras.
int RunMultiCameraExport(const ExportOptions& options);

}  // namespace varnel
