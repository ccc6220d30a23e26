#pragma once
#include <string_view>

namespace varnel {

// The file dialog's filters for FILE OPEN: the first takes both kinds of
// recording (a backup with its parts, and a block-stream file by the name
// the recorders' own tools and this project's writer give it), then the
// backups alone, then everything (a block stream is known by its content
// whatever its name).
inline constexpr char16_t kRecordingFileFilter[] =
    u"Recordings (*.ajp, *.aj0-*.aj9, *.rvd)\0*.ajp;*.AJP;*.aj[0-9];*.AJ[0-9];*.rvd;*.RVD\0"
    u"AJP Files (*.ajp)\0*.ajp;*.AJP\0"
    u"All Files (*)\0*\0";

}  // namespace varnel
