#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzPlayer.h"
#include "tests/fuzz/FuzzTargets.h"

namespace varnel::fuzz {

int FuzzRecordWalk(const uint8_t* data, size_t size) {
  const FuzzInput input = SplitInput(data, size);
  const std::string base = ScratchFolder() + "WALK.ajp";
  const uint64_t bytes = WriteRecorderSet(input, base);
  WalkEveryMode(base, input.control, bytes);
  return 0;
}

int FuzzBlockWalk(const uint8_t* data, size_t size) {
  const FuzzInput input = SplitInput(data, size);
  const std::string path = ScratchFolder() + "WALK.rvd";
  // Byte 4 bits 2-3: the file as given, or grown with zeros to one or two
  // mapping windows (and a little more), so that reads cross windows.
  const auto& body = input.parts[0];
  uint64_t fileSize = body.size();
  const int grow = (input.control[4] >> 2) & 3;
  if (grow) fileSize = std::max<uint64_t>(fileSize, grow * uint64_t{655'360} + 1'536);
  WriteSparseFile(path, fileSize, 0, body);
  WalkEveryMode(path, input.control, fileSize);
  return 0;
}

}  // namespace varnel::fuzz
