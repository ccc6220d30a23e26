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

// Seconds in a calendar of 372-day years and 31-day months, as the recorders
// compare their stamps. Every real date keeps its order, so it serves to tell
// which of two stamps is earlier; it is no measure of the time between them.
constexpr int64_t TimeValue(const RecTime& t) {
  return int64_t{t.year} * 32'140'800 + int64_t{t.month} * 2'678'400 + int64_t{t.day} * 86'400 +
         int64_t{t.hour} * 3'600 + int64_t{t.minute} * 60 + int64_t{t.second};
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar. A month
// outside 1..12 counts on into the years around it and a day outside the
// month's length into the months around it, so that a damaged stamp still
// gives a value that moves with its fields.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  const int64_t months = month - 1;
  const int64_t years = (months >= 0 ? months : months - 11) / 12;
  year += years;
  month = months - years * 12 + 1;
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  return era * 146'097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719'468;
}

// Seconds of a stamp since 1970-01-01 00:00:00, as a calendar counts them
// (month lengths, leap years; the stamps carry no zone, nor do these). The
// measure of every difference between two stamps, and of a time moved on by
// some seconds: the time value above would put a false day into every month
// end that is not a 31st.
constexpr int64_t CalendarSeconds(const RecTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86'400 + int64_t{t.hour} * 3'600 + int64_t{t.minute} * 60 +
         int64_t{t.second};
}

// The date-time that many calendar seconds after 1970-01-01 00:00:00.
constexpr RecTime RecTimeOfCalendarSeconds(int64_t seconds) {
  const int64_t days = (seconds >= 0 ? seconds : seconds - 86'399) / 86'400;
  const int64_t ofDay = seconds - days * 86'400;
  const int64_t z = days + 719'468;
  const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const int64_t dayOfEra = z - era * 146'097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  RecTime t{};
  t.year = static_cast<uint16_t>(yearOfEra + era * 400 + (month <= 2));
  t.month = static_cast<uint16_t>(month);
  t.day = static_cast<uint16_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  t.hour = static_cast<uint16_t>(ofDay / 3'600);
  t.minute = static_cast<uint16_t>(ofDay / 60 % 60);
  t.second = static_cast<uint16_t>(ofDay % 60);
  return t;
}

// A date-time some whole seconds after another, on the calendar.
constexpr RecTime AddSeconds(const RecTime& start, int64_t seconds) {
  return RecTimeOfCalendarSeconds(CalendarSeconds(start) + seconds);
}

// 1 when a is earlier than b, else 0.
constexpr int IsEarlier(const RecTime& a, const RecTime& b) { return TimeValue(a) < TimeValue(b) ? 1 : 0; }

}  // namespace varnel
