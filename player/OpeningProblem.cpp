#include "player/OpeningProblem.h"

#include "backup/BackupClassifier.h"
#include "platform/TextUnits.h"

namespace varnel {

std::u16string OpeningFailureText(const std::string& path, const Result<int>& probe, const Error& failure) {
  std::string why;
  if (!probe) {
    why = probe.Failure().text;
  } else {
    why = *probe == kBlockStreamFile ? "block-stream file not indexed: " : "recorder backup not indexed: ";
    // The index was built but the first part would not open for playing.
    why += failure.text.empty() ? "its first part cannot be read" : failure.text;
  }
  return ToUtf16(path + ": " + why);
}

}  // namespace varnel
