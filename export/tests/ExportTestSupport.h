#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "display/DisplayManager.h"
#include "platform/ui/Gdi.h"

namespace varnel::test {

// Standard output of a shell command; exitCode set when given.
std::string RunCommand(const std::string& command, int* exitCode = nullptr);
std::string Quote(const std::string& text);

// ffprobe's key=value lines for the first video stream (with counted
// frames) and the container: "codec_name", "nb_read_frames", "r_frame_rate",
// "width", "height", "format.duration", ...
std::map<std::string, std::string> ProbeVideo(const std::string& path);

std::vector<uint8_t> ReadFile(const std::string& path);
bool Contains(const std::vector<uint8_t>& bytes, const std::string& what);

// A 32-bit top-down picture of noise (hard to compress, so files grow fast)
// or of one grey level.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // BGRX
};
Picture NoisePicture(int32_t width, int32_t height, uint32_t seed);
Picture GreyPicture(int32_t width, int32_t height, uint8_t level);
HBITMAP MakeBitmap(const Picture& picture);

// The picture stored as camera's (0..3) latest, with its time 2008-03-14
// 09:05:07, as a played block-stream block stores it: titles and times are
// drawn for it.
void ShowPicture(DisplayManager& display, int camera, const Picture& picture);

}  // namespace varnel::test
