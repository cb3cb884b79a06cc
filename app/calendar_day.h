#pragma once
// Calendar dates and day numbers for the "once in three days" news rule and the update check.

#include <ctime>

struct CalendarDate {
  int Year = 1970;
  int Month = 1;  // 1..12
  int Day = 1;    // 1..31
};

// The number of days from 1970-01-01 to the date in the proleptic Gregorian calendar, so that
// consecutive days always differ by one, across month and year ends too.
long DayNumber(const CalendarDate& date);

// The local calendar date of a moment (seconds since 1970 UTC), in the machine's time zone.
CalendarDate LocalDate(std::time_t moment);
