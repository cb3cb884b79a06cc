#pragma once
// "Check for updates ": compares the date of the program file with the Last-Modified date of the
// update archive on the maker's site.

#include "app/calendar_day.h"
#include "platform/web_request.h"

#include <string>

// The update archive, after ServerAddress.
inline constexpr const char* UpdateArchivePath = "/files/quintrel.zip";
inline constexpr const char* UpdateQuestion = "Would you like to download lastest version?";

// The request for the archive's headers: agent "LastModifiedRss"; no byte of the archive is read.
WebRequest UpdateCheckRequest(const std::string& archiveUrl);

struct UpdateVerdict {
  enum Kind { Failed, Newer, NotNewer };
  Kind Result = Failed;
  CalendarDate ArchiveDate;  // local date of the archive (Newer, NotNewer)
};

// The verdict on the reply: Failed without a reply, with a status other than 200 or without a
// Last-Modified date; Newer when the archive's local calendar day lies after programDate's.
UpdateVerdict JudgeUpdate(const WebResult& reply, const CalendarDate& programDate);

// Why a Failed verdict came, for the user: no connection (with the reason), no answer in time, a
// status other than 200, or no date of the archive.
std::string UpdateFailureText(const WebResult& reply);

// Shown while the check waits for the server.
inline constexpr const char* UpdateCheckRunningText = "Checking for updates...";

// "Last version : " followed by year, month and day in decimal, separated by blanks.
std::string LastVersionText(const CalendarDate& archiveDate);
