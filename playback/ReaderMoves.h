#pragma once
#include <cstdint>

#include "backup/FileIO.h"

namespace varnel {

// Moves the reader to an offset anywhere in a 32-bit file, although one seek
// carries a signed 32-bit distance.
int SeekToOffset(FileIO& reader, uint32_t offset);
inline bool ReadExact(FileIO& reader, void* buffer, uint32_t count) { return reader.Read(buffer, count) == count; }
// The first payload bytes of the record whose header was just read, the
// reader left at the header's end again; false on a short read.
bool PeekPayload(FileIO& reader, uint8_t (&payload)[4]);

}  // namespace varnel
