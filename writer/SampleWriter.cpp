#include "writer/SampleWriter.h"

#include <cmath>

#include "writer/BackupSetWriter.h"
#include "writer/BlockStreamWriter.h"

namespace varnel {

std::string CheckSampleOptions(const SampleOptions& o) {
  if (o.outPath.empty()) return "no output path given";
  if (!(o.seconds > 0) || o.seconds > 24 * 3600) return "--seconds must be more than 0 and at most 86400";
  if (!(o.picturesPerSecond > 0) || o.picturesPerSecond > 60) return "--fps must be more than 0 and at most 60";
  if (o.start.year < 1997 || o.start.year > 2200) return "the start year must lie from 1997 to 2200";
  if (o.threads < 0 || o.threads > 64) return "--threads must lie from 0 to 64";
  // Each file needs a first and a last record.
  const auto pictures = static_cast<int64_t>(std::floor(o.seconds * o.picturesPerSecond));
  if (o.blockStream) {
    if (o.parts != 1) return "block-stream files have no parts";
    if (o.audio) return "block-stream files carry no audio";
    if ((o.pictureWidth == 0) != (o.pictureHeight == 0) || o.pictureWidth < 0 || o.pictureHeight < 0 ||
        o.pictureWidth > 4096 || o.pictureHeight > 4096)
      return "--picture must be WIDTHxHEIGHT, each from 1 to 4096";
    if (pictures < 2)
      return "--seconds times --fps must give at least 2 blocks (it gives " + std::to_string(pictures) + ")";
    return {};
  }
  if (o.pictureWidth != 0 || o.pictureHeight != 0) return "--picture is for block-stream files";
  if (o.recorderType < 1 || o.recorderType > 4) return "--type must be 1, 2, 3 or 4";
  if (o.cameras != 4 && o.cameras != 8 && o.cameras != 16) return "--cameras must be 4, 8 or 16";
  if (o.parts < 1 || o.parts > kMaxSampleParts) return "--parts must lie from 1 to 12";
  if (o.audio && o.recorderType != 3 && o.recorderType != 4) return "only recorder types 3 and 4 record audio";
  if (pictures < 2 * o.parts)
    return "--seconds times --fps must give at least 2 pictures a part, " + std::to_string(2 * o.parts) +
           " in all (it gives " + std::to_string(pictures) + ")";
  return {};
}

bool WriteSample(const SampleOptions& options, SampleManifest& manifest, std::string& error) {
  error = CheckSampleOptions(options);
  if (!error.empty()) return false;
  WrittenFiles written;
  const bool ok = options.blockStream ? WriteBlockStream(options, manifest, written, error)
                                      : WriteBackupSet(options, manifest, written, error);
  if (!ok) {
    manifest = {};
    return false;
  }
  written.Keep();
  return true;
}

}  // namespace varnel
