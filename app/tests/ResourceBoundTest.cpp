// Memory and time follow the bytes a recording has, not what its headers claim.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/ToolRun.h"
#include "records/FrameHeader.h"
#include "records/RecordRules.h"
#include "tests/support/ChildResources.h"
#include "tests/support/Succeeded.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

using test::ScratchDir;
using test::Succeeded;

// Far above what any command needs for a recording of a few megabytes.
constexpr long kResidentBoundKb = 400 * 1024;

// Sets the picture size every picture record's codestream declares.
void DeclarePictureSize(const SampleManifest& manifest, uint32_t width, uint32_t height) {
  for (const SampleFile& file : manifest.files) {
    std::fstream f(file.path, std::ios::in | std::ios::out | std::ios::binary);
    for (const SampleRecord& r : manifest.records) {
      if (r.type != SampleRecordType::Picture || &manifest.files[r.fileIndex] != &file) continue;
      char header[sizeof(FrameHeader)];
      f.seekg(r.offset);
      f.read(header, sizeof header);
      // The codestream is stored as byte-reversed 32-bit words: a native
      // little-endian word reads back as the big-endian size.
      const uint32_t at = r.offset + PictureOffset(FrameHeader::FromBytes(header));
      for (const auto& [offset, value] : {std::pair{8u, width}, std::pair{12u, height}}) {
        f.seekp(at + offset);
        f.write(reinterpret_cast<const char*>(&value), sizeof value);
      }
    }
  }
}

// Sets the size the start of frame of every JPEG picture declares (FF C0,
// length 17, 8 bits, then height and width big-endian).
void DeclareJpegSize(const std::string& path, uint16_t width, uint16_t height) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::string marker("\xFF\xC0\x00\x11\x08", 5);
  for (size_t at = 0; (at = std::string_view(bytes.data(), bytes.size()).find(marker, at)) != std::string::npos;
       at += marker.size()) {
    const char size[4] = {char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF)};
    f.seekp(static_cast<std::streamoff>(at + marker.size()));
    f.write(size, sizeof size);
  }
}

// Runs each command on the tool and checks it ends within the resident bound.
void ExpectBounded(const std::vector<std::vector<std::string>>& commands, const ScratchDir& folder) {
  // Under AddressSanitizer the freed blocks it keeps to catch late uses (up
  // to 256 MB) are its memory, not the program's: the tool runs with a small
  // quarantine, so that the bound is the program's here too. Other builds
  // ignore the setting.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=4";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  for (const auto& command : commands) {
    std::vector<std::string> argv = {VARNEL_TOOL};
    argv.insert(argv.end(), command.begin(), command.end());
    SCOPED_TRACE(command[0] + " " + command[2]);
    const test::ChildResources run = test::RunProgram(argv, folder.Path("out"), folder.Path("err"));
    EXPECT_GE(run.status, 0) << "killed, or it did not end: " << test::Slurp(folder.Path("err"));
#ifndef __SANITIZE_THREAD__
    EXPECT_LT(run.peakResidentKb, kResidentBoundKb);
#else
    // ThreadSanitizer's shadow of every byte counts in the resident size
    // (several times the program's own): only that the command ends is seen here.
    (void)kResidentBoundKb;
#endif
  }
}

TEST(ResourceBound, PicturesClaimingHugeSizesCostNoMoreThanTheirBytes) {
  ScratchDir folder;
  SampleOptions o;
  o.outPath = folder.Path("HUGE.ajp");
  o.cameras = 4;
  o.seconds = 6;
  SampleManifest manifest;
  ASSERT_TRUE(Succeeded(WriteSample(o, manifest)));
  DeclarePictureSize(manifest, 65535, 65535);

  const std::vector<std::vector<std::string>> commands = {
      {"play", o.outPath, "--seconds", "2"},
      {"render", o.outPath, "--out", folder.Path("r.png")},
      {"export", o.outPath, "--cameras", "1,2,3,4", "--out", folder.Path("clips") + "/"},
      {"export", o.outPath, "--camera", "1", "--out", folder.Path("one.avi")},
  };
  ExpectBounded(commands, folder);
}

// Block-stream pictures whose headers claim the largest size taken, or more:
// every buffer grown to the largest picture on four decoders stays within the
// bound, and a larger claim is refused before anything grows.
TEST(ResourceBound, BlockStreamPicturesClaimingHugeSizesStayBounded) {
  for (const uint16_t side : {2048, 4096}) {
    SCOPED_TRACE(side);
    ScratchDir folder;
    SampleOptions o;
    o.outPath = folder.Path("HUGE.rvd");
    o.blockStream = true;
    o.seconds = 3;
    SampleManifest manifest;
    ASSERT_TRUE(Succeeded(WriteSample(o, manifest)));
    DeclareJpegSize(o.outPath, side, side);
    std::vector<std::vector<std::string>> commands = {{"play", o.outPath, "--seconds", "2", "--threads", "4"},
                                                      {"render", o.outPath, "--out", folder.Path("r.png")}};
    // The exports grow the buffers of a clip and a still; a refused picture is refused by the same decoder.
    if (side == 2048) {
      commands.push_back({"export", o.outPath, "--camera", "1", "--out", folder.Path("one.avi")});
      commands.push_back({"export", o.outPath, "--camera", "3", "--out", folder.Path("one.jpg")});
    }
    ExpectBounded(commands, folder);
  }
}

}  // namespace
}  // namespace varnel
