#include "data/spreadsheet_reader.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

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

std::string SpreadsheetDateSerialText(const std::string& text) {
  using namespace std::chrono;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  double days = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) >= 3 && tail == 0) {
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) return text;
    days = (sys_days(date) - sys_days(year{1899} / December / 30)).count();
  } else if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &mi, &s, &tail) != 3) {
    return text;
  }
  return SpreadsheetNumberText(days + (h * 3600.0 + mi * 60.0 + s) / 86400.0);
}

}  // namespace pelvanor::data
