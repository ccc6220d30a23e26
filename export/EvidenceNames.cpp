/*
 * Formats a camera index and a recorded time as fixed text through one shared snprintf helper.
 * Zero-padded fields with the year first make the names of one camera sort by time.
 */
#include "export/EvidenceNames.h"

#include <cstdio>

namespace varnel {
namespace {

template <typename... A>
AnsiText Format(const char* format, A... values) {
  // snprintf cuts text that is too long and still terminates it.
  char text[AnsiText::kCapacity];
  std::snprintf(text, sizeof text, format, values...);
  return AnsiText::FromUtf8(text);
}

}  // namespace

AnsiText AviFileName(int camera, const RecTime& t) {
  return Format("CAM%02d_%04d%02d%02d_%02d%02d%02d.avi", camera + 1, t.year, t.month, t.day, t.hour, t.minute,
                t.second);
}

AnsiText StillBaseName(int camera, const RecTime& t) {
  return Format("CAM%02d_%04d%02d%02d_%02d%02d%02d", camera + 1, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

AnsiText CaptureTimeText(const RecTime& t) {
  return Format("%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

AnsiText PrintTimeText(const RecTime& t) {
  // Without slash or colon, the text can also stand in a file name.
  return Format("%04d-%02d-%02d %02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace varnel
