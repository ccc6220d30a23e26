/*
 * Converts between typed text and RecTime, accepting only a real calendar date with a valid time
 * of day.
 */
#include "writer/SampleTime.h"

#include <chrono>
#include <cstdio>

namespace varnel {

std::optional<RecTime> ParseSampleTime(std::string_view text) {
  int y, mo, d, h, mi, s;
  char tail;
  const std::string copy(text);
  // The extra %c catches trailing text: "2007-03-14 07:09:05x" converts seven items, not six, and
  // is refused.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() turns down dates such as 30 February.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return RecTime{
      static_cast<uint16_t>(y),  static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d), static_cast<uint16_t>(h),
      static_cast<uint16_t>(mi), static_cast<uint16_t>(s),  0};
}

std::string TimeOfDayText(const RecTime& t) {
  char text[24];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
  return text;
}

}  // namespace varnel
