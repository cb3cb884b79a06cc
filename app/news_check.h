#pragma once
// The news check: at most once in three days the program reads a short news text from the maker's
// site and shows an item it has not shown before. Settings: [news] show, date1 (day number of the
// last check), number (the last item shown).

#include "app/calendar_day.h"
#include "platform/web_request.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class IniFile;

// The news text on the maker's site, after ServerAddress; at most its first NewsMaxBytes bytes are read.
inline constexpr const char* NewsPath = "/files/misc/news.txt";
inline constexpr std::size_t NewsMaxBytes = 10001;
// Said in the status bar when the news cannot be fetched (at most once per run).
inline constexpr const char* NewsConnectionProblemText = "Problem with connection to server";

// [news] show ("Show news"): read with current as default, and written.
bool ReadNewsFlag(const IniFile& ini, bool current);
bool WriteNewsFlag(IniFile& ini, bool showNews);

// The value after the first occurrence of marker: its characters up to (not including) the next
// "<<", at most 2000 of them, never the text's last character. Empty without the marker.
std::string ExtractMarkedValue(std::string_view text, std::string_view marker);

// Whether a check is due on day today after one on lastCheckDay (day numbers): from the third day
// on, and also when lastCheckDay lies after today (a clock set back, or a stamp of another kind).
bool NewsCheckDue(long today, long lastCheckDay);

// The address that is requested for url: when the extension of its last path step contains "dat"
// (any case), that extension is replaced by ".txt".
std::string HttpGetUrl(const std::string& url);

struct NewsItem {
  int Number = 0;
  std::string Text;  // one character per byte (Latin-1); "|" of the news text became "\n"
};

// The item of a news text to show, if any. The text carries "number>>", "software>>" and "text>>"
// values. A software value naming "pelvanor" (any case) limits the item to programs whose file
// name contains that value (any case). The item is new when the first integer of the number value
// is above storedNumber.
std::optional<NewsItem> NewsItemToShow(std::string_view newsText, long storedNumber, std::string_view programFileName);

// Begins a check on day today: when one is due, stamps [news] date1 and returns the request for
// the news text at serverAddress; otherwise nothing (and nothing is written).
std::optional<WebRequest> BeginNewsCheck(IniFile& ini, const CalendarDate& today, const std::string& serverAddress);

// Ends a check with the reply to BeginNewsCheck's request: the item to show, whose number is then
// stored in [news] number, or nothing (no reply, a status other than 200, no new item). The news
// text is the body without its last byte.
std::optional<NewsItem> FinishNewsCheck(IniFile& ini, const WebResult& reply, std::string_view programFileName);
