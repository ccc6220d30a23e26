/*
 * Turns one flat fuzz input into control bytes and parts, and lays those parts out as files in a
 * scratch folder. SplitInput and JoinInput are the two directions of the input format.
 * WriteRecorderSet takes a split input, sizes each file through RecorderFileSize and writes it
 * through WriteSparseFile.
 */
#include "tests/fuzz/FuzzInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace varnel::fuzz {

FuzzInput SplitInput(const uint8_t* data, size_t size) {
  FuzzInput input;
  const size_t head = std::min(size, kControlBytes);
  if (head) std::memcpy(input.control, data, head);
  std::span<const uint8_t> rest(data + head, size - head);
  const auto* sep = reinterpret_cast<const uint8_t*>(kPartSeparator);
  // Splitting stops at three parts, so the fourth takes whatever remains, later separators
  // included as plain bytes.
  while (input.parts.size() + 1 < kMaxParts) {
    const auto at = std::search(rest.begin(), rest.end(), sep, sep + kPartSeparatorBytes);
    if (at == rest.end()) break;
    const size_t n = static_cast<size_t>(at - rest.begin());
    // The parts are views into data, not copies, so the input must outlive them.
    input.parts.push_back(rest.first(n));
    rest = rest.subspan(n + kPartSeparatorBytes);
  }
  input.parts.push_back(rest);
  return input;
}

std::vector<uint8_t> JoinInput(const uint8_t (&control)[kControlBytes],
                               const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out(control, control + kControlBytes);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.insert(out.end(), kPartSeparator, kPartSeparator + kPartSeparatorBytes);
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return out;
}

const std::string& ScratchFolder() {
  // Never destroyed: the clean-up at exit runs after the destructors of
  // statics made later than it was registered.
  static const std::string* const folder = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "varnel-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    // When mkdtemp fails, the shared temporary folder stands in; made is then null and no clean-up
    // is registered, as it would delete that whole folder.
    auto* path = new std::string((made ? std::string(made) : std::filesystem::temp_directory_path().string()) + "/");
    // Left behind only by a crash; a normal exit clears it.
    if (made) std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    return path;
  }();
  return *folder;
}

bool WriteSparseFile(const std::string& path, uint64_t fileSize, uint64_t offset, std::span<const uint8_t> data) {
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(fileSize)) == 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    // A write may take fewer bytes than asked, so each round continues at done; zero or an error
    // ends the loop as a failure.
    const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

uint64_t RecorderFileSize(size_t bodyBytes, bool cut) {
  const uint64_t end = kLeadingArea + uint64_t{bodyBytes};
  if (cut) return end;
  constexpr uint64_t unit = 655'360;
  // Rounds the body's end plus 512 bytes up to whole units, then adds one: a body of 1,000 bytes
  // ends at 66,536, fits one unit and gives 1,310,720.
  return ((end + 512 + unit - 1) / unit + 1) * unit;
}

uint64_t WriteRecorderSet(const FuzzInput& input, const std::string& base) {
  // Byte 4 bit 1: the files end with their records (a cut disc).
  const bool cut = (input.control[4] & 2) != 0;
  const std::string stem = base.substr(0, base.size() - 4);
  uint64_t bytes = 0;
  for (size_t i = 0; i < kMaxParts; ++i) {
    const std::string name = i == 0 ? base : stem + ".AJ" + std::to_string(i - 1);
    if (i < input.parts.size()) {
      const auto& part = input.parts[i];
      bytes += RecorderFileSize(part.size(), cut);
      WriteSparseFile(name, RecorderFileSize(part.size(), cut), kLeadingArea, part);
    } else {
      // Files stay in the scratch folder between inputs, so a longer set written earlier would
      // otherwise lend its parts to this one.
      std::remove(name.c_str());
    }
  }
  return bytes;
}

}  // namespace varnel::fuzz
