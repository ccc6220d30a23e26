#include "bench/LargeSet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "records/FrameHeader.h"
#include "records/RecordRules.h"
#include "writer/SampleParts.h"
#include "writer/SampleTime.h"
#include "writer/SampleWriter.h"

namespace varnel {
namespace {

constexpr uint64_t kTargetBytes = 400'000'000;

}  // namespace

LargeSet::LargeSet() {
  SampleOptions o;
  o.outPath = folder.Path() + "/set.ajp";
  o.grouping = SampleGrouping::Single;
  o.parts = 10;
  o.seconds = 600;
  o.picturesPerSecond = 8;
  SampleManifest manifest;
  if (const auto written = WriteSample(o, manifest); !written)
    std::fprintf(stderr, "bench: %s\n", written.Failure().text.c_str());
  first = o.outPath;
  const int64_t partSeconds = static_cast<int64_t>(o.seconds) / o.parts;
  int64_t shift = 0;
  for (size_t f = 0; f < manifest.files.size(); ++f) {
    const SampleFile& file = manifest.files[f];
    std::vector<SampleRecord> records;
    for (const SampleRecord& r : manifest.records)
      if (r.fileIndex == static_cast<int>(f)) records.push_back(r);
    const uint64_t body = file.recordsEnd - file.firstRecord;
    const uint64_t rounds = kTargetBytes / body;
    const int fd = ::open(file.path.c_str(), O_RDWR);
    std::vector<uint8_t> original(file.fileSize);
    if (fd < 0 || ::pread(fd, original.data(), original.size(), 0) != static_cast<ssize_t>(original.size())) continue;
    const uint64_t tail = file.fileSize - file.recordsEnd;
    // Round k of part f comes k part lengths after the part's start, and the
    // later parts move on by the rounds before them; the last round keeps
    // its pictures (the index of the set looks for the last picture's end)
    // and the original's tail closes the file.
    const uint64_t last = rounds - 1;
    ::pwrite(fd, original.data() + file.firstRecord, body, static_cast<off_t>(file.firstRecord + last * body));
    for (uint64_t k = 0; k < rounds; ++k) {
      for (const SampleRecord& r : records) {
        FrameHeader h = FrameHeader::FromBytes(original.data() + r.offset);
        const RecTime t = AddSeconds(RecTimeOf(h), shift + static_cast<int64_t>(k) * partSeconds);
        h.yearOffset = t.year - 1996u, h.month = t.month, h.day = t.day;
        h.hour = t.hour, h.minute = t.minute, h.second = t.second;
        uint8_t block[512];
        h.ToBytes(block);
        ::pwrite(fd, block, sizeof block, static_cast<off_t>(r.offset + k * body));
      }
    }
    ::pwrite(fd, original.data() + file.recordsEnd, tail, static_cast<off_t>(file.recordsEnd + last * body));
    ::close(fd);
    shift += static_cast<int64_t>(last) * partSeconds;
  }
}

const LargeSet& LargeSet::Shared() {
  static const LargeSet set;
  return set;
}

}  // namespace varnel
