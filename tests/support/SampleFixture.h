#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "backup/EngineState.h"
#include "tests/support/ScratchDir.h"
#include "writer/SampleWriter.h"

namespace varnel::test {

// A recording written by the sample writer into a scratch folder, with the
// index the player makes of it (recorder backups only).
class SampleFixture {
 public:
  explicit SampleFixture(SampleOptions options, const std::string& name = "REC.ajp");

  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return dir_.Path(); }
  const SampleManifest& Manifest() const { return manifest_; }
  const EngineState& Index() const { return index_; }
  bool Written() const { return written_; }
  bool Indexed() const { return indexed_; }

  // Overwrites bytes of file fileIndex of the set.
  void Patch(int fileIndex, uint32_t offset, const void* bytes, size_t count) const;
  template <typename T>
  void PatchValue(int fileIndex, uint32_t offset, T value) const {
    Patch(fileIndex, offset, &value, sizeof value);
  }

 private:
  ScratchDir dir_;
  std::string path_;
  SampleManifest manifest_;
  EngineState index_;
  bool written_ = false;
  bool indexed_ = false;
};

}  // namespace varnel::test
