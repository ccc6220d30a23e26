#pragma once
#include <cstddef>
#include <cstdint>

namespace varnel::fuzz {

// The entry of each fuzz target: one input, any bytes. Each returns 0; a fault
// shows as a crash or a sanitizer report. The regression test replays the
// inputs kept under tests/fuzz/regressions/<target name>/ through them.

// A recorder backup set (control bytes, then up to four parts) walked in every mode.
int FuzzRecordWalk(const uint8_t* data, size_t size);
// A block-stream file walked in every mode, all channels or one.
int FuzzBlockWalk(const uint8_t* data, size_t size);
// Classification, both scans and the set index over a folder of parts.
int FuzzIndex(const uint8_t* data, size_t size);
// The JPEG repair and decode of block-stream pictures.
int FuzzJpeg(const uint8_t* data, size_t size);
// The JPEG 2000 decode of recorder pictures.
int FuzzJ2K(const uint8_t* data, size_t size);

// The picture store of the display: a channel or recorder picture with any
// header and pixels.
int FuzzDisplay(const uint8_t* data, size_t size);
// The reading of a page that embeds the control.
int FuzzPage(const uint8_t* data, size_t size);
// The tool's export of several cameras in one pass, of a set as FuzzRecordWalk's.
int FuzzExport(const uint8_t* data, size_t size);
// An export record read and checked again, as verify does.
int FuzzExportRecord(const uint8_t* data, size_t size);
// The component registry's file.
int FuzzRegistry(const uint8_t* data, size_t size);
// A skin folder's table (and one picture).
int FuzzSkinTable(const uint8_t* data, size_t size);

struct FuzzTarget {
  const char* name;
  int (*entry)(const uint8_t*, size_t);
};
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"record_walk", FuzzRecordWalk},
    {"block_walk", FuzzBlockWalk},
    {"index", FuzzIndex},
    {"jpeg", FuzzJpeg},
    {"j2k", FuzzJ2K},
    {"display", FuzzDisplay},
    {"page", FuzzPage},
    {"export", FuzzExport},
    {"export_record", FuzzExportRecord},
    {"registry", FuzzRegistry},
    {"skin_table", FuzzSkinTable},
};

}  // namespace varnel::fuzz
