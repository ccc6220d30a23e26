/*
 * Tests mapped views of a file, and seeking and reading near its end. Each test writes a scratch
 * file of known size, so the expected bytes and limits can be worked out from offsets.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "platform/FileMapping.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

std::string WriteFile(const test::ScratchDir& dir, const std::string& name, size_t size) {
  const std::string path = dir.Path(name);
  std::vector<char> bytes(size);
  // Each byte holds the number of its 64 KiB block, which shows where a view starts.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i / 65536);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  return path;
}

TEST(FileMapping, ViewsMustBeAlignedAndInsideTheFile) {
  test::ScratchDir dir;
  const auto path = WriteFile(dir, "mapping.bin", 3 * 65536 + 100);
  auto file = File::Open(path, true, false);
  ASSERT_TRUE(file);
  auto mapping = FileMapping::Create(*file);
  ASSERT_TRUE(mapping);
  file->Close();  // the mapping keeps its own handle

  auto view = mapping->Map(65536, 2 * 65536);
  ASSERT_TRUE(view);
  EXPECT_EQ(view.Data()[0], 1);
  // Byte 65536 of the view is file offset 131072, in block 2.
  EXPECT_EQ(view.Data()[65536], 2);
  EXPECT_FALSE(mapping->Map(100, 512)) << "unaligned offset";
  // The file has 196708 bytes and this view would end at 262144. The next one ends exactly at
  // 196708 and is allowed.
  EXPECT_FALSE(mapping->Map(2 * 65536, 2 * 65536)) << "runs past the end";
  EXPECT_TRUE(mapping->Map(3 * 65536, 100));
}

TEST(File, SeekAndShortReadAtTheEnd) {
  test::ScratchDir dir;
  const auto path = WriteFile(dir, "file.bin", 1000);
  auto file = File::Open(path, true, false);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 1000u);
  // Seek returns the new offset, 1000 - 10 = 990, which leaves 10 bytes for a 64-byte read.
  EXPECT_EQ(file->Seek(-10, SeekOrigin::End), 990u);
  char buffer[64];
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 10);
  EXPECT_FALSE(File::Open(path + ".missing", true, false));
  EXPECT_FALSE(File::Open(std::filesystem::temp_directory_path().string(), true, false)) << "directory";
}

}  // namespace
}  // namespace varnel
