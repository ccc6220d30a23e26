#pragma once
#include "platform/Dib.h"
#include "platform/codec/J2KDecoder.h"

namespace varnel {

// The JPEG 2000 library entry points the player calls: one decoder shared by
// their callers, meant for the display thread only. Workers that decode in
// parallel use their own J2KDecoder.

// Prepares the shared decoder; returns 1.
int J2K_Initialize();

// Decodes into a destination of kJ2KDestinationBytes; result 1 on success.
int J2K_DecodeBuf(unsigned char* source, int length, unsigned char* destination, int& width, int& height,
                  BITMAPINFO* info);

}  // namespace varnel
