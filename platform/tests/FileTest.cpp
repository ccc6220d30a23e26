/*
 * Checks File and ReadWholeFile against real files in the system's temporary folder: offsets and
 * short reads, the reasons given for failures, and the refusal of anything but regular files. Each
 * test makes its own files or folder, with the process id in the name so that test runs side by
 * side do not collide, and removes them at its end. Expected reasons are compared word for word,
 * either as the system's own error text or as the wording of the file code.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/File.h"

namespace varnel {
namespace {

// Byte i holds i % 251, so a test can work out what belongs at an offset. As 251 is odd and below
// 256, the pattern does not repeat at power-of-two distances, and a read displaced by such a block
// shows up as wrong bytes.
std::string WriteFile(const std::string& name, size_t size) {
  const auto path = (std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))).string();
  std::vector<char> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  return path;
}

// Follows one offset through the calls: 10 before the end of 1000 bytes is 990, and a read of 64
// there gets the last 10 and stops at 1000. The positioned reads must leave it at 1000.
TEST(File, SeekAndShortReadAtTheEnd) {
  const auto path = WriteFile("varnel_file_test.bin", 1000);
  auto file = File::Open(path, true, false);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size().ValueOr(0), 1000u);
  EXPECT_EQ(file->Seek(-10, SeekOrigin::End).ValueOr(0), 990u);
  char buffer[64];
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 10);
  // A positioned read leaves the offset where it was.
  EXPECT_EQ(file->ReadAt(500, buffer, sizeof buffer), 64);
  // 500 % 251 is 249, which does not fit a signed char; casting the expected value the same way
  // keeps the comparison right whether char is signed or not.
  EXPECT_EQ(buffer[0], static_cast<char>(500 % 251));
  // Only 20 bytes lie between 980 and the end. A read that starts past the end gives 0, not an
  // error.
  EXPECT_EQ(file->ReadAt(980, buffer, sizeof buffer), 20);
  EXPECT_EQ(file->ReadAt(5000, buffer, sizeof buffer), 0);
  EXPECT_EQ(file->Tell().ValueOr(0), 1000u);
  std::remove(path.c_str());
}

TEST(File, FailedCallsSayTheSystemsReasonAndLeaveTheOffset) {
  const auto path = WriteFile("varnel_file_errors.bin", 100);
  auto file = File::Open(path, true, false);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Seek(40, SeekOrigin::Begin));
  // 40 - 50 would put the offset at -10, which the system refuses; the offset must still be 40
  // afterwards.
  const Result<uint64_t> before = file->Seek(-50, SeekOrigin::Current);
  ASSERT_FALSE(before);
  EXPECT_EQ(before.Failure().text, "Invalid argument");
  EXPECT_EQ(file->Tell().ValueOr(0), 40u);

  File closed = std::move(*file);
  closed.Close();
  // Each call is made once to see whether it fails and again for its reason. A call that wrongly
  // succeeds yields an empty text, which does not match the expected one.
  const std::string reasons[] = {
      closed.Size() ? "" : closed.Size().Failure().text, closed.Tell() ? "" : closed.Tell().Failure().text,
      closed.Seek(0, SeekOrigin::Begin) ? "" : closed.Seek(0, SeekOrigin::Begin).Failure().text,
      closed.Duplicate() ? "" : closed.Duplicate().Failure().text};
  for (const std::string& reason : reasons) EXPECT_EQ(reason, "Bad file descriptor");
  std::remove(path.c_str());
}

// A missing path and a folder carry the system's error text and kind, while pipes and devices get
// a kind and wording of their own. If the pipe check broke, the test would hang in the open and
// not fail an expectation.
TEST(File, RefusesWhatIsNotARegularFileWithoutWaiting) {
  const auto folder = std::filesystem::temp_directory_path() / ("varnel_file_kinds." + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  const std::string fifo = (folder / "pipe.rvd").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool wantWrite;
    ErrorKind kind;
    std::string reason;
  };
  const Case cases[] = {
      {(folder / "missing").string(), false, ErrorKind::System, "No such file or directory"},
      {folder.string(), false, ErrorKind::System, "Is a directory"},
      {fifo, false, ErrorKind::NotRegularFile, "not a regular file"},  // would wait for a writer for ever
      {fifo, true, ErrorKind::NotRegularFile, "not a regular file"},   // would wait for a reader
      {"/dev/null", false, ErrorKind::NotRegularFile, "not a regular file"},
  };
  for (const auto& c : cases) {
    const Result<File> file = File::Open(c.path, true, c.wantWrite);
    ASSERT_FALSE(file) << c.path;
    EXPECT_EQ(file.Failure().kind, c.kind) << c.path;
    EXPECT_EQ(file.Failure().text, c.reason) << c.path;
  }
  std::filesystem::remove_all(folder);
}

// The bound is inclusive: a file of 1000 bytes is read with a limit of 1000 and refused with 999.
// The pipe is named like a page to show that the name does not count, only the kind of file.
TEST(File, ReadWholeFileReadsOnlyARegularFileWithinItsBound) {
  const auto folder = std::filesystem::temp_directory_path() / ("varnel_whole_file." + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  const std::string fifo = (folder / "page.html").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = (folder / "f").string();
  std::ofstream(file, std::ios::binary) << std::string(1000, 'x');
  struct Case {
    std::string path;
    size_t maxBytes;
    std::string reason;  // empty: read whole
  };
  const Case cases[] = {
      {file, 1000, ""},
      {file, 999, "too large"},
      {(folder / "missing").string(), 1000, "No such file or directory"},
      {folder.string(), 1000, "Is a directory"},
      {fifo, 1000, "not a regular file"},         // would wait for a writer for ever
      {"/dev/zero", 1000, "not a regular file"},  // would never end
  };
  for (const auto& c : cases) {
    const Result<std::string> text = ReadWholeFile(c.path, c.maxBytes);
    // Success is expected exactly where the reason is empty, so one table serves both outcomes.
    EXPECT_EQ(text.Ok(), c.reason.empty()) << c.path;
    EXPECT_EQ(text ? "" : text.Failure().text, c.reason) << c.path;
  }
  // The loop checks only that the read succeeded; this checks that all 1000 bytes arrived.
  EXPECT_EQ(ReadWholeFile(file, 1000)->size(), 1000u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace varnel
