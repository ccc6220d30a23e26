#pragma once
#include <cstdint>

namespace varnel {

// The player's date-time record, laid out as the platform's SYSTEMTIME. The two
// ignored words are never looked at and never written by the conversions.
struct RecTime {
  uint16_t year;  // full year, e.g. 2007
  uint16_t month;
  uint16_t ignored1;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t ignored2;
};
static_assert(sizeof(RecTime) == 16);

// Seconds in a calendar of 372-day years and 31-day months: the only way times
// are compared. Every real date keeps its order.
constexpr int64_t TimeValue(const RecTime& t) {
  return int64_t{t.year} * 32'140'800 + int64_t{t.month} * 2'678'400 + int64_t{t.day} * 86'400 +
         int64_t{t.hour} * 3'600 + int64_t{t.minute} * 60 + int64_t{t.second};
}

// TimeValue seconds back to the date-time they count.
constexpr RecTime RecTimeOfValue(int64_t v) {
  RecTime t{};
  t.year = static_cast<uint16_t>(v / 32'140'800);
  v %= 32'140'800;
  t.month = static_cast<uint16_t>(v / 2'678'400);
  v %= 2'678'400;
  t.day = static_cast<uint16_t>(v / 86'400);
  v %= 86'400;
  t.hour = static_cast<uint16_t>(v / 3'600);
  t.minute = static_cast<uint16_t>(v / 60 % 60);
  t.second = static_cast<uint16_t>(v % 60);
  return t;
}

// 1 when a is earlier than b, else 0.
constexpr int IsEarlier(const RecTime& a, const RecTime& b) { return TimeValue(a) < TimeValue(b) ? 1 : 0; }

}  // namespace varnel
