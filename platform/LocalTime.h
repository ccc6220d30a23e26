#pragma once
#include <cstdint>
#include <string>

namespace varnel {

// The platform's date-time record: eight 16-bit words.
struct SystemTime {
  uint16_t year;
  uint16_t month;
  uint16_t dayOfWeek;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};
static_assert(sizeof(SystemTime) == 16);

SystemTime GetLocalTime();
std::string GetCurrentDirectory();

}  // namespace varnel
