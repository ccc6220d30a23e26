/*
 * Builds a small HTML page as one string and writes it to a file in one go. The text options pass
 * through Escaped on their way in.
 */
#include "writer/BackupPage.h"

#include <fstream>

namespace varnel {

namespace {

// Text placed in an attribute or an element.
std::string Escaped(const std::string& text) {
  std::string out;
  // Works in one pass over the input, so the ampersands it adds are not escaped again. Quotes
  // matter because the values stand between double quotes.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string BackupPageHtml(const BackupPageOptions& o) {
  std::string size;
  if (o.width > 0) size += " width=\"" + std::to_string(o.width) + "\"";
  if (o.height > 0) size += " height=\"" + std::to_string(o.height) + "\"";
  return "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>" + Escaped(o.title) +
         "</title></head>\n<body>\n<object id=\"Player\" classid=\"clsid:" + Escaped(o.classId) + "\"" + size +
         ">\n  <param name=\"_Version\" value=\"65536\">\n  <param name=\"sAutoPlay\" value=\"" + Escaped(o.autoPlay) +
         "\">\n</object>\n</body>\n</html>\n";
}

bool WriteBackupPage(const std::string& path, const BackupPageOptions& options) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << BackupPageHtml(options);
  // Flushing before the test brings out errors of buffered writes. A failed open also ends here as
  // false, since the stream then ignores the output.
  return static_cast<bool>(out.flush());
}

}  // namespace varnel
