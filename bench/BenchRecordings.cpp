/*
 * Makes the pictures the benchmarks run on. The first call of Recordings() has the writer produce
 * a single, a quad and a block-stream file in a temporary folder, plays each back and keeps its
 * pictures in memory, then encodes sixteen small pictures directly. Later calls return the same
 * object. A failure on the way ends the process with status 1, so callers get no error to handle.
 */
#include "bench/BenchRecordings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "writer/PictureEncoder.h"
#include "writer/SampleManifest.h"
#include "writer/SampleWriter.h"
#include "writer/SceneDrawing.h"

namespace varnel {
namespace {

[[noreturn]] void Abort(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

RecordingPictures Collect(const std::string& path) {
  RecordingPictures pictures;
  if (!CollectRecordingPictures(path, pictures)) Abort("cannot play " + path);
  return pictures;
}

BenchRecordings Make() {
  // Lives until Make returns, so the files must be collected before then.
  BenchFolder folder;
  BenchRecordings r;
  SampleOptions o;
  o.cameras = 16;
  o.recorderType = 4;
  o.seconds = 4;
  o.picturesPerSecond = 16;
  o.grouping = SampleGrouping::Single;
  o.outPath = folder.Path() + "/single.ajp";
  WriteBenchSample(o);
  r.single = Collect(o.outPath);
  o.grouping = SampleGrouping::Quad;
  o.outPath = folder.Path() + "/quad.ajp";
  WriteBenchSample(o);
  r.quad = Collect(o.outPath);
  // The options carry over from one recording to the next; what is not set again here, such as 16
  // cameras and 4 seconds, still applies.
  o.blockStream = true;
  o.outPath = folder.Path() + "/blocks.rvd";
  WriteBenchSample(o);
  r.blockStream = Collect(o.outPath);

  // The writer's target for a 720 x 288 picture, scaled to the smaller area.
  constexpr size_t kSmallTarget = 22'000 * (352 * 240) / (720 * 288);
  for (uint32_t n = 0; n < 16; ++n) {
    RgbImage image(352, 240);
    PaintCameraScene(image, {0, 0, 352, 240}, static_cast<int>(n), n, "14:07:09");
    // The target works out at 22000 * 84480 / 207360 = 8962 bytes, rounded down.
    auto codestream = PictureEncoder::J2K(image, kSmallTarget);
    if (!codestream) Abort("cannot encode a 352 x 240 picture");
    r.small.push_back(std::move(*codestream));
  }
  return r;
}

}  // namespace

BenchFolder::BenchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnel-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and the pattern then holds
  // the folder's real name.
  if (!mkdtemp(pattern.data())) Abort("cannot make a temporary folder");
  path_ = pattern;
}

BenchFolder::~BenchFolder() {
  std::error_code ignored;
  // The overload with an error code reports failure without throwing, as a destructor must not let
  // an exception out.
  std::filesystem::remove_all(path_, ignored);
}

void WriteBenchSample(SampleOptions options) {
  SampleManifest manifest;
  if (const auto written = WriteSample(options, manifest); !written)
    Abort("cannot write " + options.outPath + ": " + written.Failure().text);
}

const BenchRecordings& Recordings() {
  // Built on first use, which takes long; call this before a timed loop starts.
  static const BenchRecordings recordings = Make();
  return recordings;
}

}  // namespace varnel
