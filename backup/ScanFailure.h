#pragma once
#include "platform/Result.h"

namespace varnel {

// Why a file was not indexed, as the scans tell it apart.
enum class ScanFailure {
  None,           // indexed
  NoFirstRecord,  // none in the blocks searched
  TooShort,       // the backward search would start before the file
  TooLarge,       // 4 GiB or more: past what the format's 32-bit offsets reach
  NoLastRecord,   // the backward search reached the start or a short read
  Stopped,        // the caller asked for the scan to stop
};

// The failure in words, of kind TooLarge, Stopped or Malformed (None is no failure).
Error ScanError(ScanFailure failure);

}  // namespace varnel
