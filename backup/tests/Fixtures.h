#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "records/FrameHeader.h"
#include "records/RvdeBlockHeader.h"
#include "tests/support/ScratchDir.h"

namespace varnel::test {

using Block = std::array<uint8_t, 512>;

struct Stamp {
  int year, month, day, hour, minute, second;
};

inline Block RecordBlock(const Stamp& t, uint8_t channelCountCode = 0x16, uint16_t recorderType = 1,
                         int32_t recordKind = -6, uint32_t hasAudio = 0) {
  FrameHeader h{};
  h.recordKind = recordKind;
  h.channelCountCode = channelCountCode;
  h.recorderType = recorderType;
  h.blockCount = 4;
  h.yearOffset = static_cast<uint32_t>(t.year - 1996);
  h.month = static_cast<uint32_t>(t.month);
  h.day = static_cast<uint32_t>(t.day);
  h.hour = static_cast<uint32_t>(t.hour);
  h.minute = static_cast<uint32_t>(t.minute);
  h.second = static_cast<uint32_t>(t.second);
  h.hasAudio = hasAudio;
  Block b{};
  h.ToBytes(b.data());
  return b;
}

inline Block RvdeBlock(const Stamp& t) {
  RvdeBlockHeader h{};
  std::memcpy(h.magic, "RVDE", 4);
  h.yearOffset = static_cast<uint8_t>(t.year - 1996);
  h.month = static_cast<uint8_t>(t.month);
  h.day = static_cast<uint8_t>(t.day);
  h.hour = static_cast<uint8_t>(t.hour);
  h.minute = static_cast<uint8_t>(t.minute);
  h.second = static_cast<uint8_t>(t.second);
  Block b{};
  h.ToBytes(b.data());
  return b;
}

// A block holding the stored (word-reversed) picture end marker at an even offset.
inline Block PictureEndBlock(size_t at = 200) {
  Block b{};
  b[at] = 0xD9;
  b[at + 1] = 0xFF;
  return b;
}

// A sparse file of the given size with blocks written where asked.
class FixtureFile {
 public:
  FixtureFile(const std::string& path, uint64_t size) : fd_(::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644)) {
    if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) Close();
  }
  // An existing file, to change in place.
  explicit FixtureFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {}
  ~FixtureFile() { Close(); }
  FixtureFile& Put(uint64_t offset, const Block& block) { return Put(offset, block.data(), block.size()); }
  FixtureFile& Put(uint64_t offset, const void* data, size_t length) {
    if (fd_ >= 0 && ::pwrite(fd_, data, length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length)) Close();
    return *this;
  }
  bool ok() const { return fd_ >= 0; }

 private:
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

inline constexpr uint32_t kWindow = 655'360;

// A recorder backup of two whole units and a bit: a first record at
// firstAt, and, going back from the start of the backward search (block
// 654,848), a header that comes before the picture end and is ignored, the
// picture end one block further back, and the last record two blocks further.
struct SimpleBackup {
  uint32_t firstAt = 65'536;
  Stamp start{2007, 3, 5, 14, 7, 9};
  Stamp end{2007, 3, 5, 14, 59, 58};
  uint8_t channelCountCode = 0x16;
  uint16_t recorderType = 1;
  uint32_t hasAudio = 0;
  uint64_t size = 2 * kWindow + 1'000;

  static constexpr uint32_t kSearchStart = 2 * kWindow - kWindow - 512;  // 654,848
  static constexpr uint32_t kPictureEndAt = kSearchStart - 512;
  static constexpr uint32_t kLastAt = kSearchStart - 3 * 512;

  bool Write(const std::string& path) const {
    FixtureFile file(path, size);
    file.Put(firstAt, RecordBlock(start, channelCountCode, recorderType, -6, hasAudio))
        .Put(kSearchStart, RecordBlock(end))
        .Put(kPictureEndAt, PictureEndBlock())
        .Put(kLastAt, RecordBlock(end, channelCountCode, recorderType, -5));
    return file.ok();
  }
  uint32_t DataLength() const { return kPictureEndAt + 512 - firstAt; }
};

}  // namespace varnel::test
