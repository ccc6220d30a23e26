/*
 * Splits the first filter's pattern list at its semicolons and tries sample file names against
 * each pattern with fnmatch, which tells upper from lower case here, so the list itself must cover
 * both spellings.
 */
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextUnits.h"
#include "player/RecordingFileFilter.h"

namespace varnel {
namespace {

// The first filter's patterns, as the dialog is handed them ("Name\0a;b\0...").
std::vector<std::string> FirstPatterns() {
  // The view stops at the first null, so it holds just the label; the patterns start one past that
  // null.
  const std::u16string_view name(kRecordingFileFilter);
  const std::string patterns = ToUtf8(std::u16string_view(kRecordingFileFilter + name.size() + 1));
  std::vector<std::string> out;
  // A last pattern has no semicolon after it: find's npos is cut to the size, and the next start
  // lies past it.
  for (size_t from = 0; from <= patterns.size();) {
    const size_t end = std::min(patterns.find(';', from), patterns.size());
    out.push_back(patterns.substr(from, end - from));
    from = end + 1;
  }
  return out;
}

TEST(RecordingFileFilter, TheFirstFilterShowsBothKindsOfRecording) {
  const auto takes = [](const std::string& file) {
    for (const std::string& p : FirstPatterns())
      if (fnmatch(p.c_str(), file.c_str(), 0) == 0) return true;
    return false;
  };
  for (const char* file : {"REC.ajp", "REC.AJP", "REC.AJ0", "REC.aj9", "DEMO.rvd", "CAM.RVD"})
    EXPECT_TRUE(takes(file)) << file;
  for (const char* file : {"notes.txt", "REC.avi", "REC.ajp.json"}) EXPECT_FALSE(takes(file)) << file;
}

}  // namespace
}  // namespace varnel
