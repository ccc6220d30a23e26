/*
 * Writes one sample recording into the scratch folder and, for a recorder backup, opens it into
 * the index, so suites start from files on disk. Patch later changes those files without
 * refreshing the index.
 */
#include "tests/support/SampleFixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "backup/BackupSetIndex.h"
#include "backup/IndexHooks.h"
#include "tests/support/Succeeded.h"

namespace varnel::test {

SampleFixture::SampleFixture(SampleOptions options, const std::string& name) {
  options.outPath = dir_.Path(name);
  options.threads = 2;
  const auto written = WriteSample(options, manifest_);
  written_ = written.Ok();
  EXPECT_TRUE(Succeeded(written));
  path_ = options.outPath;
  if (written_ && !options.blockStream) {
    IndexHooks hooks;
    indexed_ = OpenBackupSet(path_, index_, hooks).Ok();
  }
}

void SampleFixture::Patch(int fileIndex, uint32_t offset, const void* bytes, size_t count) const {
  // Opening for reading as well keeps the file's contents, which writing alone would truncate.
  std::fstream f(manifest_.files.at(fileIndex).path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  EXPECT_TRUE(f.good()) << "patching " << manifest_.files.at(fileIndex).path;
}

}  // namespace varnel::test
