#pragma once
#include <string>

#include "backup/RecordingProbe.h"
#include "platform/Result.h"

namespace varnel {

// What the window says when a path chosen or given did not open, in the
// tools' words: "PATH: cannot be opened: REASON", "PATH: not a backup file",
// "PATH: recorder backup not indexed: WHY".
std::u16string OpeningFailureText(const std::string& path, const Result<int>& probe, const Error& failure);

}  // namespace varnel
