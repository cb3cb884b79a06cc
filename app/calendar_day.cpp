/*
 * Converts calendar dates to day numbers through std::chrono, and reads the local date of a moment
 * through POSIX localtime_r.
 */
#include "app/calendar_day.h"

#include <chrono>

long DayNumber(const CalendarDate& date) {
  using namespace std::chrono;
  const year_month_day ymd{year{date.Year}, month{static_cast<unsigned>(date.Month)},
                           day{static_cast<unsigned>(date.Day)}};
  return static_cast<long>(sys_days{ymd}.time_since_epoch().count());
}

CalendarDate LocalDate(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
