/*
 * Runs the news check. BeginNewsCheck decides whether a check is due, stamps the day and builds
 * the request. The caller fetches the reply and hands it to FinishNewsCheck. FinishNewsCheck picks
 * the item through NewsItemToShow and stores its number. State is shared only through the [news]
 * keys of the settings file.
 */
#include "app/news_check.h"

#include "numerics/tokenisers.h"
#include "platform/ini_file.h"

#include <algorithm>

namespace {

// Caps each extracted value, so an unterminated value cannot grow without bound.
constexpr std::size_t MarkedValueMaxLength = 2000;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace

bool ReadNewsFlag(const IniFile& ini, bool current) { return ini.ReadBool("news", "show", current); }

bool WriteNewsFlag(IniFile& ini, bool showNews) { return ini.WriteBool("news", "show", showNews); }

std::string ExtractMarkedValue(std::string_view text, std::string_view marker) {
  const size_t found = text.find(marker);
  if (found == std::string_view::npos) return {};
  std::string value;
  // The bound i + 1 < size lets the "<<" test read text[i + 1] safely; it also means the text's
  // last character is never taken.
  for (size_t i = found + marker.size(); i + 1 < text.size() && value.size() < MarkedValueMaxLength; ++i) {
    if (text[i] == '<' && text[i + 1] == '<') break;
    value += text[i];
  }
  return value;
}

// For example, with today at 100, a last check on 98 is not due, because 2 days is not more than
// 2, but a last check on 97 is due.
bool NewsCheckDue(long today, long lastCheckDay) { return lastCheckDay > today || today - lastCheckDay > 2; }

std::string HttpGetUrl(const std::string& url) {
  const size_t step = url.rfind('/');
  const size_t dot = url.rfind('.');
  // A dot before the last "/" belongs to a directory name, so such a URL is left unchanged.
  if (dot == std::string::npos || (step != std::string::npos && dot < step)) return url;
  // For example, "news.dat" becomes "news.txt", and so does "news.data", because the search is for
  // "dat" anywhere in the extension.
  if (Lower(url.substr(dot)).find("dat") == std::string::npos) return url;
  return url.substr(0, dot) + ".txt";
}

std::optional<NewsItem> NewsItemToShow(std::string_view newsText, long storedNumber, std::string_view programFileName) {
  const std::string software = Lower(ExtractMarkedValue(newsText, "software>>"));
  // A software value that is empty or does not name pelvanor places no limit on which programs
  // show the item.
  if (software.find("pelvanor") != std::string::npos && Lower(programFileName).find(software) == std::string::npos)
    return std::nullopt;
  pelvanor::arofintM numbers;
  pelvanor::SplitInts(ExtractMarkedValue(newsText, "number>>"), 0, numbers);
  // Only the first integer counts. An item whose number is equal to or below the stored one has
  // already been shown.
  if (numbers.empty() || storedNumber >= numbers[0]) return std::nullopt;
  NewsItem item;
  item.Number = numbers[0];
  item.Text = ExtractMarkedValue(newsText, "text>>");
  std::replace(item.Text.begin(), item.Text.end(), '|', '\n');
  return item;
}

std::optional<WebRequest> BeginNewsCheck(IniFile& ini, const CalendarDate& today, const std::string& serverAddress) {
  const long day = DayNumber(today);
  if (!NewsCheckDue(day, ini.ReadInteger("news", "date1", 0))) return std::nullopt;
  // The day is stamped before the fetch, so a failed fetch still waits out the three days.
  ini.WriteInteger("news", "date1", day);
  WebRequest request;
  request.Url = HttpGetUrl(serverAddress + NewsPath);
  request.MaxBytes = NewsMaxBytes;
  return request;
}

std::optional<NewsItem> FinishNewsCheck(IniFile& ini, const WebResult& reply, std::string_view programFileName) {
  if (!reply.Ok()) return std::nullopt;
  std::string_view text = reply.Body;
  if (!text.empty()) text.remove_suffix(1);
  auto item = NewsItemToShow(text, ini.ReadInteger("news", "number", 0), programFileName);
  // The number is stored only for an item that will be shown.
  if (item) ini.WriteInteger("news", "number", item->Number);
  return item;
}
