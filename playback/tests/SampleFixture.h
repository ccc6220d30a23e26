#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup/BackupSetIndex.h"
#include "writer/SampleWriter.h"

namespace varnel {

// A recording written by the sample writer into a fresh folder, with the
// index the player makes of it.
class SampleFixture {
 public:
  explicit SampleFixture(SampleOptions options, const std::string& name = "REC.ajp") {
    // A folder of its own: suites of several checkouts may run at once.
    std::string pattern = (std::filesystem::temp_directory_path() / "varnel-playback-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    EXPECT_FALSE(dir_.empty());
    options.outPath = (dir_ / name).string();
    options.threads = 2;
    std::string error;
    ok_ = WriteSample(options, manifest_, error);
    EXPECT_TRUE(ok_) << error;
    path_ = options.outPath;
    if (ok_ && !options.blockStream) {
      IndexHooks hooks;
      indexed_ = OpenBackupSet(path_, index_, hooks) == 1;
    }
  }
  ~SampleFixture() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& Path() const { return path_; }
  const SampleManifest& Manifest() const { return manifest_; }
  const EngineState& Index() const { return index_; }
  bool Indexed() const { return indexed_; }

  // Overwrites bytes of file `fileIndex` of the set.
  void Patch(int fileIndex, uint32_t offset, const void* bytes, size_t count) const {
    std::fstream f(manifest_.files.at(fileIndex).path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  }
  template <typename T>
  void PatchValue(int fileIndex, uint32_t offset, T value) const {
    Patch(fileIndex, offset, &value, sizeof value);
  }

 private:
  std::filesystem::path dir_;
  std::string path_;
  SampleManifest manifest_;
  EngineState index_;
  bool ok_ = false;
  bool indexed_ = false;
};

}  // namespace varnel
