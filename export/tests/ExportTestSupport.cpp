/*
 * Helpers shared by the export tests: they put made-up pictures into a DisplayManager and read
 * exported files back, as raw bytes or through command-line tools. The picture makers fill tightly
 * packed 4-byte pixels, and MakeBitmap and ShowPicture describe those with a matching top-down
 * header. ProbeVideo builds on RunCommand and Quote, so a path with spaces or quotes reaches the
 * shell as one word.
 */
#include "ExportTestSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace varnel::test {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string RunCommand(const std::string& command, int* exitCode) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  // A command ended by a signal has no exit status and gives -1. If the pipe could not be opened,
  // exitCode is left as the caller set it.
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::map<std::string, std::string> ProbeVideo(const std::string& path) {
  const std::string out = RunCommand(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=codec_name,nb_read_frames,r_frame_rate,avg_frame_rate,width,height:"
      "format=duration,format_name -of default=noprint_wrappers=1 " +
      Quote(path) + " 2>&1");
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      // ffprobe's messages arrive here too because of 2>&1; those without '=' are joined under
      // "error".
      values["error"] += line;
      continue;
    }
    std::string key = line.substr(0, eq);
    if (key == "duration" || key == "format_name") key = "format." + key;
    values[key] = line.substr(eq + 1);
  }
  return values;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Contains(const std::vector<uint8_t>& bytes, const std::string& what) {
  return std::search(bytes.begin(), bytes.end(), what.begin(), what.end()) != bytes.end();
}

Picture NoisePicture(int32_t width, int32_t height, uint32_t seed) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  std::mt19937 random(seed);
  for (auto& b : p.pixels) b = static_cast<uint8_t>(random());
  return p;
}

Picture GreyPicture(int32_t width, int32_t height, uint8_t level) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, level)};
  return p;
}

HBITMAP MakeBitmap(const Picture& picture) {
  const BITMAPINFO info = TopDown32Info(picture.width, picture.height);
  return CreateBitmapFromDib(info, picture.pixels.data(), picture.pixels.size());
}

void ShowPicture(DisplayManager& display, int camera, const Picture& picture) {
  RvdeBlockHeader block{};
  // The header counts years from 1996, so 2008 is stored as 12.
  block.yearOffset = 2008 - 1996;
  block.month = 3;
  block.day = 14;
  block.hour = 9;
  block.minute = 5;
  block.second = 7;
  const BITMAPINFO info = TopDown32Info(picture.width, picture.height);
  EXPECT_EQ(display.ShowJpegPicture(info, block, picture.pixels.data(), picture.pixels.size(), camera), 1u << camera);
}

}  // namespace varnel::test
