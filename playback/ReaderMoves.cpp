/*
 * Positions the reader by unsigned 32-bit offsets and peeks at payload bytes without net movement.
 */
#include "playback/ReaderMoves.h"

namespace varnel {

int SeekToOffset(FileIO& reader, uint32_t offset) {
  if (offset <= INT32_MAX) return reader.Seek(SeekOrigin::Begin, static_cast<int32_t>(offset));
  if (!reader.Seek(SeekOrigin::Begin, INT32_MAX)) return 0;
  // Offset 3,000,000,000 goes to 2,147,483,647 first, then 852,516,353 further.
  return reader.Seek(SeekOrigin::Current, static_cast<int32_t>(offset - uint32_t{INT32_MAX}));
}

bool PeekPayload(FileIO& reader, uint8_t (&payload)[4]) {
  if (!ReadExact(reader, payload, sizeof payload)) return false;
  reader.Seek(SeekOrigin::Current, -static_cast<int32_t>(sizeof payload));
  return true;
}

}  // namespace varnel
