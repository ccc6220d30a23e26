#pragma once
#include <cstdio>
#include <string>

#include "records/RecTime.h"

namespace varnel {

// "YYYY-MM-DD hh:mm:ss" of the fields as stored.
inline std::string FormatRecTime(const RecTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{t.year}, unsigned{t.month},
                unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
  return text;
}

}  // namespace varnel
