#pragma once

#include <optional>
#include <string>

#include "export/PendingFile.h"
#include "platform/Result.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

namespace varnel {

// An FFmpeg output context writing through *fd (seekable), so that the very
// file created with O_EXCL is the one a muxer fills: no second open by name.
// Null when it cannot be made. fd must outlive it.
AVIOContext* MakeDescriptorAvio(int* fd);
// Frees the context and its buffer; null afterwards.
void FreeDescriptorAvio(AVIOContext*& io);

// The muxer's trailer written and io flushed; false when either failed.
bool FinishMuxedOutput(AVFormatContext* format, AVIOContext* io);
// A muxed file at its close: only a whole clip (complete) of at least one
// picture gets its name; anything else goes with its descriptor. The file is
// let go either way. The path it was given, or why it has none.
Result<std::string> PublishWholeClip(bool complete, bool anyPicture, std::optional<PendingFile>& file,
                                     const std::string& name);

}  // namespace varnel
