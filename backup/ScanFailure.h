#pragma once

namespace varnel {

// Why a file was not indexed, for tools that say so; the player only looks at
// the 0 result.
enum class ScanFailure {
  None,
  CannotOpen,      // missing, unreadable, or a path longer than the path field
  NoFirstRecord,   // none in the blocks searched
  TooShort,        // the backward search would start before the file
  TooLarge,        // 4 GiB or more: past what the format's 32-bit offsets reach
  NoLastRecord,    // the backward search reached the start or a short read
  Stopped,         // the caller asked for the scan to stop
};

const char* DescribeScanFailure(ScanFailure failure);

}  // namespace varnel
