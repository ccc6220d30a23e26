#pragma once
#include <cstdlib>
#include <string_view>

#include "writer/SampleOptions.h"

namespace varnel::test {

// The kinds of recording a recorder writes, once for every suite that goes
// over them: each recorder type with each camera count, the groupings of
// cameras in a record, sound (types 3 and 4), NTSC field rate, the long
// payload sub-header and sets of parts.
struct RecordingKind {
  const char* name;
  int type;
  int cameras;
  SampleGrouping grouping;
  bool audio;
  bool ntsc;
  bool payloadLong;
  int parts;

  // The kind's fields over the writer's defaults; length, rate and seed are the suite's.
  SampleOptions Options() const {
    SampleOptions o;
    o.recorderType = type;
    o.cameras = cameras;
    o.grouping = grouping;
    o.audio = audio;
    o.ntsc = ntsc;
    o.payloadLong = payloadLong;
    o.parts = parts;
    return o;
  }
};

inline constexpr RecordingKind kRecordingKinds[] = {
    {"type1_4cams_single", 1, 4, SampleGrouping::Single, false, false, false, 1},
    {"type1_16cams_mixed_ntsc", 1, 16, SampleGrouping::Mixed, false, true, false, 1},
    {"type2_8cams_mixed_ntsc", 2, 8, SampleGrouping::Mixed, false, true, false, 1},
    {"type2_8cams_pairs_long_ntsc", 2, 8, SampleGrouping::Pair, false, true, true, 1},
    {"type2_16cams_mixed_long", 2, 16, SampleGrouping::Mixed, false, false, true, 1},
    {"type3_4cams_mixed", 3, 4, SampleGrouping::Mixed, false, false, false, 1},
    {"type3_8cams_mixed_audio", 3, 8, SampleGrouping::Mixed, true, false, false, 1},
    {"type3_16cams_pairs_mulaw_long", 3, 16, SampleGrouping::Pair, true, false, true, 2},
    {"type4_4cams_mixed_audio_long", 4, 4, SampleGrouping::Mixed, true, false, true, 3},
    {"type4_16cams_mixed_audio", 4, 16, SampleGrouping::Mixed, true, false, false, 3},
    {"type4_16cams_quads", 4, 16, SampleGrouping::Quad, false, false, false, 1},
    {"type4_8cams_quads_long_ntsc", 4, 8, SampleGrouping::Quad, false, true, true, 1},
};

// The kind of that name; a name not in the table ends the test program.
inline const RecordingKind& Kind(std::string_view name) {
  for (const RecordingKind& k : kRecordingKinds)
    if (name == k.name) return k;
  std::abort();
}

// The recording the player suites open: recorder type 4, six seconds at
// eight pictures a second, one camera a record.
inline SampleOptions ViewRecording(int cameras, bool audio) {
  SampleOptions o;
  o.cameras = cameras;
  o.recorderType = 4;
  o.audio = audio;
  o.seconds = 6;
  o.picturesPerSecond = 8;
  o.grouping = SampleGrouping::Single;
  return o;
}

// A block-stream file of four seconds.
inline SampleOptions ShortBlockStream() {
  SampleOptions o;
  o.blockStream = true;
  o.seconds = 4;
  return o;
}

}  // namespace varnel::test
