// The hashes behind every export record: the digest itself, the one run per
// opening, and the records that wait for it on their own thread.
#include <gtest/gtest.h>

#include <filesystem>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "backup/FileSha256.h"
#include "export/ExportRecordWriter.h"
#include "export/SourceHashes.h"
#include "tests/support/ScratchDir.h"

namespace varnel {
namespace {

std::string Write(const test::ScratchDir& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir.Path(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Some megabytes of bytes that are not all alike.
std::string Noise(size_t bytes, uint32_t seed) {
  std::string s(bytes, '\0');
  for (char& c : s) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
  return s;
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition())
    if (std::chrono::steady_clock::now() > end) return false;
    else std::this_thread::yield();
  return true;
}

TEST(FileSha256, KnownDigestsAcrossPiecesAndWhatIsNotAHash) {
  test::ScratchDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::string digest;  // as sha256sum gives it
  } cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // One byte past the reader's 1 MB piece.
      {"piece and a byte", std::string((1 << 20) + 1, 'a'),
       "4a3f0c0c213adea174f9a3d4c13177315b588bdb2e9c1012d3d0bf0453ca0f6a"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(dir, c.name, c.bytes);
    EXPECT_EQ(FileSha256(path).ValueOr(""), c.digest) << c.name;
  }
  std::atomic<bool> stop{true};
  // Why there is no digest, as the caller tells the user (or, when stopped, keeps the file for later).
  const struct Refused {
    const char* name;
    Result<std::string> digest;
    ErrorKind kind;
    const char* text;
  } refused[] = {
      {"missing", FileSha256(dir.Path("missing")), ErrorKind::System, "No such file or directory"},
      {"a folder", FileSha256(dir.Path("")), ErrorKind::System, "Is a directory"},
      {"stopped", FileSha256(dir.Path("abc"), &stop), ErrorKind::Stopped, "stopped"},
  };
  for (const Refused& r : refused) {
    ASSERT_FALSE(r.digest) << r.name;
    EXPECT_EQ(r.digest.Failure().kind, r.kind) << r.name;
    EXPECT_EQ(r.digest.Failure().text, r.text) << r.name;
  }
}

TEST(SourceHashes, AStoppedRunIsFinishedByItsWaiterReadingEachFileOnce) {
  test::ScratchDir dir;
  const std::string a = Write(dir, "A.ajp", Noise(24 << 20, 1)), b = Write(dir, "A.AJ1", Noise(8 << 20, 2));
  SourceHashes hashes({{a, 24u << 20, {}, {}}, {b, 8u << 20, {}, {}}, {dir.Path("gone.AJ2"), 0, {}, {}}});
  // Stopped wherever the run is: the first file may be done, half read or not begun.
  hashes.Stop();
  const std::vector<SourceDigest> digests = hashes.Wait();
  ASSERT_EQ(digests.size(), 3u);
  EXPECT_EQ(digests[0].sha256, FileSha256(a).Optional());
  EXPECT_EQ(digests[1].sha256, FileSha256(b).Optional());
  EXPECT_FALSE(digests[2].sha256) << "unreadable: no hash, and the wait still ends";
  EXPECT_EQ(hashes.FilesHashed(), 3u);
  EXPECT_TRUE(hashes.Finished());
  // A second wait, as a second export's record, reads nothing again.
  EXPECT_EQ(hashes.Wait()[1].sha256, digests[1].sha256);
  EXPECT_EQ(hashes.FilesHashed(), 3u);
  const std::vector<SourceFileState> states = hashes.Snapshot();
  EXPECT_EQ(states[0].file.size, 24u << 20);
  EXPECT_TRUE(states[2].finished);
}

TEST(ExportRecordWriter, RecordsWaitForTheHashesOnTheirOwnThreadAndNoneIsLost) {
  test::ScratchDir dir;
  const std::string source = Write(dir, "R.ajp", Noise(32 << 20, 3));
  std::vector<std::string> outputs;
  {
    auto hashes = std::make_shared<SourceHashes>(std::vector<SourceFile>{{source, 32u << 20, {}, {}}});
    ExportRecordWriter writer;
    for (const char* name : {"one.png", "two.png"}) {
      outputs.push_back(Write(dir, name, name));
      ExportRecord record;
      record.output = outputs.back();
      record.sources = {source};
      record.tool = "varnel";
      record.camera = 3;
      record.edits = {"blur", "brighter"};
      // Queued at once, whether or not the hashes are ready.
      writer.Add(std::move(record), hashes);
    }
    ASSERT_TRUE(WaitFor([&] { return !writer.Written().empty(); }));
    EXPECT_EQ(writer.Written()[0].ValueOr(""), outputs[0] + ".json");
    // The second is written before the writer goes, after its hashes' owner let go.
    hashes.reset();
  }
  for (const std::string& output : outputs) {
    const std::string text = Slurp(output + ".json");
    EXPECT_NE(text.find("\"tool\": \"varnel\""), std::string::npos) << text;
    EXPECT_NE(text.find("{\"path\": \"" + source + "\", \"relative\": \"" +
                        std::filesystem::path(source).filename().string() + "\", \"sha256\": \"" + *FileSha256(source) +
                        "\"}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"edits\": [\"blur\", \"brighter\"]"), std::string::npos) << text;
    const Result<std::vector<VerifiedFile>> verified = VerifyExportRecord(text, output + ".json");
    ASSERT_TRUE(verified);
    const std::vector<VerifiedFile>& files = *verified;
    EXPECT_EQ(files.size(), 2u);
    for (const VerifiedFile& f : files) EXPECT_TRUE(f.match) << f.path;
  }
}

}  // namespace
}  // namespace varnel
