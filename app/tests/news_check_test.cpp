/*
 * These tests cover the periodic news check without any network. It pulls values between a marker
 * and "<<", counts whole calendar days between day numbers to decide whether a check is due, and
 * stamps the day in the "news" section of an ini file when a request is made. FinishNewsCheck then
 * reads a reply, filters it by program name, shows an item only if its number is new, and stores
 * that number. The remaining tests cover the URL rewrite for the request and the stored show flag.
 * Each test uses a fresh temporary folder for its ini file.
 */
#include "app/news_check.h"
#include "platform/ini_file.h"
#include "../../platform/tests/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Builds a completed reply with a status and a body. A default WebResult stands for no reply at
// all.
WebResult Reply(long status, const std::string& body) {
  WebResult r;
  r.Completed = true;
  r.Status = status;
  r.Body = body;
  return r;
}

// A news text as served: the last byte is dropped before it is read.
std::string NewsText(const std::string& number, const std::string& software, const std::string& text) {
  // Each field is written as name>>value<< on its own line. The trailing newline is the byte that
  // gets dropped, so the last "<<" stays whole.
  return "number>>" + number + "<<\nsoftware>>" + software + "<<\ntext>>" + text + "<<\n";
}

}  // namespace

// The value runs from just after the first marker to the first "<<". A lone '<' is kept. The
// text's last character is never part of the value, and the value is cut at 2000 characters.
TEST(NewsCheck, ExtractMarkedValue) {
  const std::string long2500 = "v>>" + std::string(2500, 'x') + "<<";
  const struct {
    const char* Name;
    std::string Text;
    const char* Marker;
    std::string Value;
  } cases[] = {
      {"missing marker", "number>>7<<", "text>>", ""},
      {"stops before <<", "number>>12 13<<text>>a", "number>>", "12 13"},
      {"a single < is kept", "text>>a<b<<", "text>>", "a<b"},
      {"first occurrence", "n>>1<<n>>2<<", "n>>", "1"},
      {"never the last character", "text>>abc", "text>>", "ab"},
      {"marker at the end", "text>>", "text>>", ""},
      {"capped at 2000 characters", long2500, "v>>", std::string(2000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtractMarkedValue(c.Text, c.Marker), c.Value);
  }
}

// Due means today's day number minus the stamp's is 3 or more, or the stamp lies after today. A
// gap of 2 is not due and 3 is, across month ends, leap days and year ends alike. The Unix epoch
// is day 0.
TEST(NewsCheck, DueFromTheThirdCalendarDayOn) {
  const struct {
    CalendarDate Last, Today;
    bool Due;
  } cases[] = {
      {{2026, 5, 10}, {2026, 5, 12}, false},
      {{2026, 5, 10}, {2026, 5, 13}, true},
      {{2026, 2, 28}, {2026, 3, 2}, false},  // month end: 28 Feb + 2 days
      {{2026, 2, 27}, {2026, 3, 2}, true},
      {{2026, 1, 31}, {2026, 2, 2}, false},
      {{2024, 2, 29}, {2024, 3, 3}, true},   // leap day
      {{2025, 12, 30}, {2026, 1, 1}, false},  // year end
      {{2025, 12, 29}, {2026, 1, 1}, true},
      {{2026, 5, 13}, {2026, 5, 10}, true},  // a stamp after today
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Last.Year << "-" << c.Last.Month << "-" << c.Last.Day << " to " << c.Today.Month
                                    << "-" << c.Today.Day);
    // Today's day number is passed first and the stamp's second.
    EXPECT_EQ(NewsCheckDue(DayNumber(c.Today), DayNumber(c.Last)), c.Due);
  }
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(DayNumber({2026, 1, 1}) - DayNumber({2025, 12, 31}), 1);
}

// When the check is not due, there is no request and the stamp is untouched. When it is due, the
// request is returned and today is stamped, so a second call on the same day asks nothing.
TEST(NewsCheck, BeginStampsTheDayAndAsksOnlyWhenDue) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  const CalendarDate today{2026, 3, 2};
  ini.WriteInteger("news", "date1", DayNumber({2026, 2, 28}));
  EXPECT_FALSE(BeginNewsCheck(ini, today, "https://www.pelvanor.com"));
  EXPECT_EQ(ini.ReadInteger("news", "date1", 0), DayNumber({2026, 2, 28}));

  ini.WriteInteger("news", "date1", DayNumber({2026, 2, 27}));
  auto request = BeginNewsCheck(ini, today, "https://www.pelvanor.com");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->Url, "https://www.pelvanor.com/files/misc/news.txt");
  EXPECT_EQ(request->MaxBytes, 10001u);
  EXPECT_EQ(ini.ReadInteger("news", "date1", 0), DayNumber(today));
  EXPECT_FALSE(BeginNewsCheck(ini, today, "https://www.pelvanor.com"));  // once in three days

  // A stamp written by the old year x 365 + month x 30 + day rule lies far ahead: due.
  ini.WriteInteger("news", "date1", 2026 * 365 + 3 * 30 + 1);
  // A stamp larger than any real day number counts as after today, so the check is due.
  EXPECT_TRUE(BeginNewsCheck(ini, today, "https://www.pelvanor.com"));
}

// An item shows only for a completed reply with status 200, a number and a matching program. Only
// the first number in the list is stored: "7 8" over a stored 6 shows the item and stores 7. An
// empty program field, "all", or the program's name in any case all match. '|' turns into a
// newline. A skipped item leaves the stored number alone.
TEST(NewsCheck, FinishShowsANewItemOnceAndStoresItsNumber) {
  const struct {
    const char* Name;
    long Stored;
    WebResult Reply;
    const char* Program;
    bool Shown;
    long StoredAfter;
    std::string Text;
  } cases[] = {
      {"same number", 7, Reply(200, NewsText("7", "", "News")), "Pelvanor", false, 7, ""},
      {"newer number", 6, Reply(200, NewsText("7 8", "", "News")), "Pelvanor", true, 7, "News"},
      {"| is a line break", 0, Reply(200, NewsText("1", "", "first|second")), "Pelvanor", true, 1, "first\nsecond"},
      {"no number", 0, Reply(200, "text>>News<<\n"), "Pelvanor", false, 0, ""},
      {"another program", 0, Reply(200, NewsText("3", "pelvanorlite", "News")), "Pelvanor", false, 0, ""},
      {"this program, any case", 0, Reply(200, NewsText("3", "PelVanor", "News")), "Pelvanor", true, 3, "News"},
      {"not about a program", 0, Reply(200, NewsText("3", "all", "News")), "Pelvanor", true, 3, "News"},
      {"404", 0, Reply(404, NewsText("3", "", "News")), "Pelvanor", false, 0, ""},
      {"no reply", 0, WebResult(), "Pelvanor", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder folder;
    IniFile ini(folder.File("Pelvanor.in"));
    ini.WriteInteger("news", "number", c.Stored);
    auto item = FinishNewsCheck(ini, c.Reply, c.Program);
    EXPECT_EQ(item.has_value(), c.Shown);
    if (item) {
      EXPECT_EQ(item->Text, c.Text);
    }
    EXPECT_EQ(ini.ReadInteger("news", "number", -1), c.StoredAfter);
  }
}

// A final ".dat" or ".DATA" extension is asked for as ".txt". "data" elsewhere in the address
// changes nothing.
TEST(NewsCheck, DatExtensionsAreRequestedAsTxt) {
  const struct {
    const char* Url;
    const char* Requested;
  } cases[] = {
      {"https://www.pelvanor.com/files/misc/news.txt", "https://www.pelvanor.com/files/misc/news.txt"},
      {"https://www.pelvanor.com/files/news.dat", "https://www.pelvanor.com/files/news.txt"},
      {"https://www.pelvanor.com/files/news.DATA", "https://www.pelvanor.com/files/news.txt"},
      {"https://data.example/files/news", "https://data.example/files/news"},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpGetUrl(c.Url), c.Requested) << c.Url;
}

// Without a stored key the given default comes back. After writing false, the "show" key exists
// and reads false.
TEST(NewsCheck, ShowNewsFlag) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  EXPECT_TRUE(ReadNewsFlag(ini, true));
  ASSERT_TRUE(WriteNewsFlag(ini, false));
  EXPECT_FALSE(ReadNewsFlag(ini, true));
  EXPECT_NE(ini.ReadString("news", "show", ""), "");
}
