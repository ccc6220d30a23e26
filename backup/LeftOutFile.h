#pragma once
#include <string>

namespace varnel {

// A file of a recording's name that is not in its set, and why: an examiner
// must know what the player does not show.
struct LeftOutFile {
  std::string path;
  std::string reason;
  // It was to join the set, and could not be opened or indexed (the set is
  // missing a part); otherwise it was never tried (the table was full, a
  // part before it is missing, it is not named as a part).
  bool unreadable = false;
};

}  // namespace varnel
