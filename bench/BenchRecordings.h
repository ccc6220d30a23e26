#pragma once
#include <string>
#include <vector>

#include "player/RecordingPictures.h"
#include "writer/SampleOptions.h"

namespace varnel {

// A folder of its own under the temporary folder, removed with everything in it.
class BenchFolder {
 public:
  BenchFolder();
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Writer-made recordings of 16 cameras, made once per process and played
// through once to collect what the display thread would receive.
struct BenchRecordings {
  RecordingPictures single;       // 720 x 288, one camera per picture
  RecordingPictures quad;         // 704 x 576, four cameras per picture
  RecordingPictures blockStream;  // four JPEG channels per block
  // 352 x 240 codestreams in the writer's style, one camera per picture.
  std::vector<std::vector<uint8_t>> small;
};
const BenchRecordings& Recordings();

// Writes a recording with the writer's defaults for the rest; aborts the
// benchmark run when the writer refuses.
void WriteBenchSample(SampleOptions options);

}  // namespace varnel
