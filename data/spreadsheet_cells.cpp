#include "data/spreadsheet_reader.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string_view>

namespace pelvanor::data {

std::string TooManySpreadsheetCells() {
  return "the sheet holds more than " + std::to_string(kMaxSpreadsheetCells) +
         " cells (rows times columns up to its last value)";
}

std::string LaterSheetNote(const std::string& sheetName) {
  return "Sheet \"" + sheetName + "\" was read: the sheets before it hold no values.";
}

std::string SpreadsheetNumberText(double value) {
  char buffer[400];
  const double magnitude = std::abs(value);
  const bool fixed = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
  const auto result = fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

// Reads exactly count digits of text from at on into value; false when they are not there.
bool Digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  value = 0;
  for (const std::size_t end = at + count; at < end; ++at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

// Steps over c when it stands at at.
bool Skip(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// Steps over a zone after a date or time: "Z", or an offset "+hh", "+hhmm" or "+hh:mm" (or "-").
void SkipZone(std::string_view text, std::size_t& at) {
  if (Skip(text, at, 'Z')) return;
  std::size_t next = at;
  int hours = 0, minutes = 0;
  if (!(Skip(text, next, '+') || Skip(text, next, '-')) || !Digits(text, next, 2, hours)) return;
  at = next;
  Skip(text, next, ':');
  if (Digits(text, next, 2, minutes)) at = next;
}

}  // namespace

std::string SpreadsheetDateSerialText(const std::string& text) {
  using namespace std::chrono;
  const std::string_view s(text);
  std::size_t at = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  double days = 0, seconds = 0;
  const bool date = s.size() >= 10 && s[4] == '-';
  if (date) {
    if (!(Digits(s, at, 4, y) && Skip(s, at, '-') && Digits(s, at, 2, mo) && Skip(s, at, '-') && Digits(s, at, 2, d)))
      return text;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return text;
    days = (sys_days(ymd) - sys_days(year{1899} / December / 30)).count();
  }
  // A time follows a date after " " or "T", and may start with "T" alone.
  const bool separated = Skip(s, at, 'T') || (date && Skip(s, at, ' ')) || !date;
  const bool time = separated && at < s.size() && s[at] >= '0' && s[at] <= '9';
  if (time) {
    if (!(Digits(s, at, 2, h) && Skip(s, at, ':') && Digits(s, at, 2, mi))) return text;
    if (Skip(s, at, ':') && !Digits(s, at, 2, sec)) return text;
    seconds = h * 3600.0 + mi * 60.0 + sec;
    if (Skip(s, at, '.')) {
      double scale = 0.1;
      if (at >= s.size() || s[at] < '0' || s[at] > '9') return text;
      for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at, scale /= 10) seconds += (s[at] - '0') * scale;
    }
    if (h > 23 || mi > 59 || sec > 59) return text;
  }
  // The zone is left out, as openpyxl leaves it: the serial is the time the cell shows.
  SkipZone(s, at);
  if (at != s.size() || (!date && !time)) return text;
  return SpreadsheetNumberText(days + seconds / 86400.0);
}

}  // namespace pelvanor::data
