#pragma once
#include <string>

#include "bench/BenchRecordings.h"

namespace varnel {

// A recorder backup of ten 400 MB parts (about 4 GB) made by the writer:
// each part repeats a writer-made part's record headers, each round later by
// the part's length, over holes where the pictures would be, so that a walk
// of the headers costs what a full set does warm. Each part's last round
// keeps its pictures. Made once per process, removed at its end.
struct LargeSet {
  LargeSet();
  static const LargeSet& Shared();
  BenchFolder folder;
  std::string first;  // the set's first file
};

}  // namespace varnel
