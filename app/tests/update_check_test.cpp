/*
 * Checks that JudgeUpdate compares an update archive's date with the program's date by calendar
 * day. It also checks the Failed verdict for incomplete, undated or non-200 replies, and the texts
 * for the last version and for each failure.
 */
#include "app/update_check.h"
#include "local_noon.h"

#include <gtest/gtest.h>

namespace {

// A reply whose archive is dated at local noon of date, so its local date is that date in any time zone.
WebResult ArchiveReply(const CalendarDate& date, long status = 200) {
  WebResult r;
  r.Completed = true;
  r.Status = status;
  r.LastModified = LocalNoon(date);
  return r;
}

}  // namespace

// The cases cross a month end and a year end with the archive one day newer; the verdict's
// ArchiveDate must give the same day number.
TEST(UpdateCheck, ArchiveNewerByCalendarDay) {
  const struct {
    CalendarDate Program, Archive;
    UpdateVerdict::Kind Verdict;
  } cases[] = {
      {{2026, 5, 10}, {2026, 5, 11}, UpdateVerdict::Newer},
      {{2026, 5, 10}, {2026, 5, 10}, UpdateVerdict::NotNewer},
      {{2026, 5, 10}, {2026, 5, 9}, UpdateVerdict::NotNewer},
      {{2025, 12, 31}, {2026, 1, 1}, UpdateVerdict::Newer},  // x 360 + x 30 gave both one number
      {{2026, 1, 31}, {2026, 2, 1}, UpdateVerdict::Newer},   // and so did the 31st and the 1st
      {{2026, 1, 1}, {2025, 12, 31}, UpdateVerdict::NotNewer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Archive.Year << "-" << c.Archive.Month << "-" << c.Archive.Day);
    const UpdateVerdict v = JudgeUpdate(ArchiveReply(c.Archive), c.Program);
    EXPECT_EQ(v.Result, c.Verdict);
    EXPECT_EQ(DayNumber(v.ArchiveDate), DayNumber(c.Archive));
  }
}

TEST(UpdateCheck, FailuresAndTheLastVersionText) {
  // A default WebResult isn't Completed, so it fails just like a reply without LastModified or one
  // with status 404.
  WebResult noDate = ArchiveReply({2026, 5, 11});
  noDate.LastModified.reset();
  for (const WebResult& reply : {WebResult(), noDate, ArchiveReply({2026, 5, 11}, 404)})
    EXPECT_EQ(JudgeUpdate(reply, {2026, 5, 10}).Result, UpdateVerdict::Failed);
  // Month and day are not zero-padded; the request asks for no body bytes.
  EXPECT_EQ(LastVersionText({2026, 5, 9}), "Last version : 2026 5 9");
  const WebRequest request = UpdateCheckRequest("https://www.pelvanor.com/files/quintrel.zip");
  EXPECT_EQ(request.UserAgent, "LastModifiedRss");
  EXPECT_EQ(request.MaxBytes, 0u);
}

// A failed check says why.
TEST(UpdateCheck, FailureTexts) {
  WebResult timedOut, refused, missing = ArchiveReply({2026, 1, 1}, 404), undated = ArchiveReply({2026, 1, 1});
  timedOut.TimedOut = true;
  refused.Error = "Couldn't connect to server";
  undated.LastModified.reset();
  // A transport error is added in parentheses, while an empty reply with no error gives the bare
  // no-connection text.
  const struct { WebResult reply; const char* text; } cases[] = {
      {timedOut, "No update information: the server did not answer in time."},
      {refused, "No update information: no connection to the server (Couldn't connect to server)."},
      {WebResult{}, "No update information: no connection to the server."},
      {missing, "No update information: the server answered with status 404."},
      {undated, "No update information: the server gave no date for the update archive."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeUpdate(c.reply, {2025, 1, 1}).Result, UpdateVerdict::Failed);
    EXPECT_EQ(UpdateFailureText(c.reply), c.text);
  }
}
