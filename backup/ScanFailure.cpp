#include "backup/ScanFailure.h"

namespace varnel {

const char* DescribeScanFailure(ScanFailure failure) {
  switch (failure) {
    case ScanFailure::None: return "indexed";
    case ScanFailure::CannotOpen: return "the file cannot be opened";
    case ScanFailure::NoFirstRecord: return "no first record in the blocks searched";
    case ScanFailure::TooShort: return "the file is too short for the search of its last record";
    case ScanFailure::TooLarge:
      return "the file is larger than the format allows (its offsets are 32-bit: at most 4294967295 bytes)";
    case ScanFailure::NoLastRecord: return "no record before the last picture end";
    case ScanFailure::Stopped: return "the scan was stopped";
  }
  return "not indexed";
}

}  // namespace varnel
