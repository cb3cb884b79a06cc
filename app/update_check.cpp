/*
 * Builds the update-check request and turns its reply into a verdict and user texts. JudgeUpdate
 * compares whole calendar days, so an archive changed later on the program's own day counts as not
 * newer.
 */
#include "app/update_check.h"

WebRequest UpdateCheckRequest(const std::string& archiveUrl) {
  WebRequest request;
  request.Url = archiveUrl;
  request.UserAgent = "LastModifiedRss";
  request.MaxBytes = 0;
  return request;
}

UpdateVerdict JudgeUpdate(const WebResult& reply, const CalendarDate& programDate) {
  UpdateVerdict verdict;
  if (!reply.Ok() || !reply.LastModified) return verdict;
  verdict.ArchiveDate = LocalDate(static_cast<std::time_t>(*reply.LastModified));
  // An archive dated one day after programDate has a DayNumber one higher and gives Newer; the
  // same day gives NotNewer.
  verdict.Result = DayNumber(verdict.ArchiveDate) > DayNumber(programDate) ? UpdateVerdict::Newer : UpdateVerdict::NotNewer;
  return verdict;
}

std::string LastVersionText(const CalendarDate& d) {
  return "Last version : " + std::to_string(d.Year) + " " + std::to_string(d.Month) + " " + std::to_string(d.Day);
}

std::string UpdateFailureText(const WebResult& reply) {
  const std::string why = WebFailureReason(reply);
  // An empty reason means the reply itself succeeded, so the missing Last-Modified date is named
  // instead.
  return "No update information: " + (why.empty() ? "the server gave no date for the update archive" : why) + ".";
}
