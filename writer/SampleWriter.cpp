/*
 * Entry point for writing a recording. The options are checked before any file is created, then
 * one of two writers runs, filling the manifest and listing its finished files in a WrittenFiles
 * that deletes them unless the whole job succeeds.
 */
#include "writer/SampleWriter.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/PixelBuffer.h"
#include "writer/BackupSetWriter.h"
#include "writer/BlockStreamWriter.h"

namespace varnel {

namespace {

Error Invalid(std::string reason) { return {ErrorKind::Invalid, std::move(reason)}; }

}  // namespace

std::string PictureSizeRule() {
  return "--picture must be WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxPictureSide) +
         ", the largest side the player shows";
}

// Limits shared by both formats come first. The block-stream branch then returns on its own, so
// everything after it applies to recorder backups only.
Result<void> CheckSampleOptions(const SampleOptions& o) {
  if (o.outPath.empty()) return Invalid("no output path given");
  // Written as !(x > 0) so that NaN, for which every comparison is false, is refused as well.
  if (!(o.seconds > 0) || o.seconds > 24 * 3600) return Invalid("--seconds must be more than 0 and at most 86400");
  if (!(o.picturesPerSecond > 0) || o.picturesPerSecond > 60)
    return Invalid("--fps must be more than 0 and at most 60");
  if (o.start.year < 1997 || o.start.year > 2200) return Invalid("the start year must lie from 1997 to 2200");
  if (o.threads < 0 || o.threads > 64) return Invalid("--threads must lie from 0 to 64");
  // Each file needs a first and a last record.
  const auto pictures = static_cast<int64_t>(std::floor(o.seconds * o.picturesPerSecond));
  if (o.blockStream) {
    if (o.parts != 1) return Invalid("block-stream files have no parts");
    if (!o.picturesFolder.empty() || !o.savePicturesFolder.empty())
      return Invalid("--pictures and --save-pictures are for recorder backups");
    if (o.audio) return Invalid("block-stream files carry no audio");
    // Both sides 0 means the default size; a single 0 is an error.
    if ((o.pictureWidth == 0) != (o.pictureHeight == 0) || o.pictureWidth < 0 || o.pictureHeight < 0 ||
        o.pictureWidth > kMaxPictureSide || o.pictureHeight > kMaxPictureSide)
      return Invalid(PictureSizeRule());
    if (pictures < 2)
      return Invalid("--seconds times --fps must give at least 2 blocks (it gives " + std::to_string(pictures) + ")");
    return {};
  }
  if (o.pictureWidth != 0 || o.pictureHeight != 0) return Invalid("--picture is for block-stream files");
  if (o.recorderType < 1 || o.recorderType > 4) return Invalid("--type must be 1, 2, 3 or 4");
  if (o.cameras != 4 && o.cameras != 8 && o.cameras != 16) return Invalid("--cameras must be 4, 8 or 16");
  if (o.parts < 1 || o.parts > kMaxSampleParts) return Invalid("--parts must lie from 1 to 12");
  if (o.audio && o.recorderType != 3 && o.recorderType != 4) return Invalid("only recorder types 3 and 4 record audio");
  // At 20 seconds and 4 pictures a second there are 80 pictures, and even 12 parts need only 24. A
  // fraction is rounded down: 2.5 counts as 2.
  if (pictures < 2 * o.parts)
    return Invalid("--seconds times --fps must give at least 2 pictures a part, " + std::to_string(2 * o.parts) +
                   " in all (it gives " + std::to_string(pictures) + ")");
  return {};
}

Result<void> WriteSample(const SampleOptions& options, SampleManifest& manifest) {
  if (auto checked = CheckSampleOptions(options); !checked) return checked;
  WrittenFiles written;
  auto wrote =
      options.blockStream ? WriteBlockStream(options, manifest, written) : WriteBackupSet(options, manifest, written);
  if (!wrote) {
    // Entries made before the failure would name files that are deleted when written goes out of
    // scope.
    manifest = {};
    return wrote;
  }
  written.Keep();
  return {};
}

}  // namespace varnel
