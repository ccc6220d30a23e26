#pragma once

extern "C" {
#include <libavformat/avio.h>
}

namespace varnel {

// An FFmpeg output context writing through *fd (seekable), so that the very
// file created with O_EXCL is the one a muxer fills: no second open by name.
// Null when it cannot be made. fd must outlive it.
AVIOContext* MakeDescriptorAvio(int* fd);
// Frees the context and its buffer; null afterwards.
void FreeDescriptorAvio(AVIOContext*& io);

}  // namespace varnel
