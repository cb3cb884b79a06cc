#pragma once
// The moment of local noon of a date: its local date is that date in any time zone.
#include "app/calendar_day.h"

#include <ctime>

inline std::time_t LocalNoon(const CalendarDate& d) {
  std::tm noon{};
  noon.tm_year = d.Year - 1900;
  noon.tm_mon = d.Month - 1;
  noon.tm_mday = d.Day;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  return std::mktime(&noon);
}
