#pragma once
#include <cstdint>
#include <string>

#include "records/RecTime.h"

namespace varnel {

// How the cameras of a recorder backup are grouped into pictures: one camera,
// a pair side by side, four in a two-by-two composite, or a mixture that
// changes from one round of the cameras to the next.
enum class SampleGrouping { Single = 0, Pair = 1, Quad = 2, Mixed = 3 };

// More files than a set holds (ten): the eleventh is ".AJ9", the twelfth ".AJ10".
inline constexpr int kMaxSampleParts = 12;

// What to record. The same options always give the same bytes.
struct SampleOptions {
  std::string outPath;       // the ".ajp" (or block-stream) file; parts sit beside it
  bool blockStream = false;  // "RVDE" block-stream file instead of a recorder backup
  int recorderType = 4;      // 1..4
  int cameras = 16;          // 4, 8 or 16
  SampleGrouping grouping = SampleGrouping::Mixed;
  double seconds = 20;           // length of the recording
  double picturesPerSecond = 4;  // picture records (block-stream: blocks) per second overall
  int parts = 1;                 // files of the set: the chosen file and parts ".AJ0".. (1..kMaxSampleParts)
  bool audio = false;            // recorder types 3 and 4 only
  bool ntsc = false;             // 60 fields per second instead of 50
  RecTime start{2007, 3, 0, 5, 14, 7, 9, 0};
  uint32_t seed = 1;
  bool payloadLong = false;  // 28-byte payload sub-header instead of 16
  // The size of a block-stream file's pictures; 0 x 0: 720 x 288 (NTSC 352 x 240).
  int pictureWidth = 0;
  int pictureHeight = 0;
  int threads = 0;  // encoder threads; 0 = as many as the machine has, at most 8
  // A recorder pads each file after its last record (zeros, then stale bytes
  // in the last 640 KB units); without the tail a file ends with its last
  // record, so a reader must serve the file's very last bytes.
  bool tail = true;
  // A recorder backup's pictures kept outside it, for other encoders and
  // decoders: each picture's codestream as the record holds it, saved as
  // savePicturesFolder/00000.j2k, 00001.j2k, .. in record order; and taken
  // from picturesFolder, so numbered, instead of the writer's own (each of
  // the size its grouping gives). Empty: neither.
  std::string savePicturesFolder;
  std::string picturesFolder;
  // What an examiner has to find: a stretch of gapSeconds without any record
  // from gapAt seconds into the recording (clock and field counter both move
  // on; in a block-stream file, no block), and the clock set by clockJumpSeconds (negative: back) from
  // clockJumpAt seconds on while the field counter runs on. Off below 0.
  double gapAt = -1;
  double gapSeconds = 0;
  double clockJumpAt = -1;
  int clockJumpSeconds = 0;
};

}  // namespace varnel
