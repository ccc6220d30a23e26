/*
 * Asks the system for the local wall-clock time, to the millisecond, and for the current
 * directory.
 */
#include "platform/LocalTime.h"

#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace varnel {

SystemTime GetLocalTime() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 2 become 2024 and 3. The weekday stays as
  // it is, with Sunday as 0.
  return SystemTime{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                    static_cast<uint16_t>(local.tm_wday),        static_cast<uint16_t>(local.tm_mday),
                    static_cast<uint16_t>(local.tm_hour),        static_cast<uint16_t>(local.tm_min),
                    static_cast<uint16_t>(local.tm_sec),         static_cast<uint16_t>(now.tv_usec / 1000)};
}

std::string GetCurrentDirectory() {
  char path[PATH_MAX];
  // A failed getcwd, as when the folder has been removed, gives an empty string.
  if (!::getcwd(path, sizeof path)) return {};
  return path;
}

}  // namespace varnel
