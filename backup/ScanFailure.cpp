/*
 * Gives each scan failure an error kind and its words; several causes share the kind Malformed,
 * and only the text tells those apart.
 */
#include "backup/ScanFailure.h"

namespace varnel {

Error ScanError(ScanFailure failure) {
  switch (failure) {
    // None leaves the switch and gets the general answer at the end, so an Error is returned even
    // for it.
    case ScanFailure::None: break;
    case ScanFailure::NoFirstRecord: return {ErrorKind::Malformed, "no first record in the blocks searched"};
    case ScanFailure::TooShort:
      return {ErrorKind::Malformed, "the file is too short for the search of its last record"};
    case ScanFailure::TooLarge:
      // The number is 2^32 - 1, the largest value 32 bits hold.
      return {ErrorKind::TooLarge,
              "the file is larger than the format allows (its offsets are 32-bit: at most 4294967295 bytes)"};
    case ScanFailure::NoLastRecord: return {ErrorKind::Malformed, "no record before the last picture end"};
    case ScanFailure::Stopped: return {ErrorKind::Stopped, "the scan was stopped"};
  }
  return {ErrorKind::Malformed, "not indexed"};
}

}  // namespace varnel
