/*
 * Runs one GET on a libcurl easy handle with the reply body collected in memory. The Transfer
 * record carries the byte limit, the cancel flag and the result into WriteBody and CheckCancel.
 * WebGet classifies curl's outcome, treating a stop caused by the byte cap as a completed reply.
 */
#include "platform/web_request.h"

#include "platform/web_address.h"

#include <curl/curl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace {

// Reached by both callbacks through their user pointers.
struct Transfer {
  std::size_t MaxBytes;
  const std::atomic<bool>* Cancel;
  WebResult* Result;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string& body = t.Result->Body;
  // Never negative, because the body never grows past MaxBytes.
  const size_t room = t.MaxBytes - body.size();
  if (bytes <= room) {
    body.append(data, bytes);
    return bytes;
  }
  // Keeps the part that fits, so a capped Body is exactly MaxBytes long.
  body.append(data, room);
  t.Result->Capped = true;
  return 0;  // stops the transfer; the reply so far is the result
}

int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& t = *static_cast<Transfer*>(user);
  // Non-zero makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which WebGet reports as
  // "cancelled".
  return t.Cancel && t.Cancel->load() ? 1 : 0;
}

// The file name of the running program (its agent name towards servers).
std::string ProgramFileName() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("Pelvanor") : exe.filename().string();
}

void InitCurlOnce() {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so only the first caller runs it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string WebFailureReason(const WebResult& result) {
  const std::string why = result.Error.empty() ? std::string() : " (" + result.Error + ")";
  // A time-out is checked first, since a timed-out request is also not Completed.
  if (result.TimedOut) return "the server did not answer in time" + why;
  if (!result.Completed) return "no connection to the server" + why;
  if (result.Status != 200) return "the server answered with status " + std::to_string(result.Status);
  return {};
}

WebResult WebGet(const WebRequest& request, const std::atomic<bool>* cancel) {
  WebResult result;
  if (!IsWebAddress(request.Url)) {
    result.Error = "only http and https addresses are requested";
    return result;
  }
  InitCurlOnce();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    result.Error = "the web library could not start a request";
    return result;
  }
  Transfer transfer{request.MaxBytes, cancel, &result};
  char errorText[CURL_ERROR_SIZE] = "";
  const std::string agent = request.UserAgent.empty() ? ProgramFileName() : request.UserAgent;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.ConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.TotalTimeoutMs);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, safe on worker threads
  // A name lookup that outlasts the time-out is left to end on its own: without this the request
  // would wait for it, as long as the system's resolver takes without a connection.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CheckCancel);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = curl_easy_perform(c);
  // The write error that WriteBody causes on purpose counts as success with a capped body.
  const bool capped = code == CURLE_WRITE_ERROR && result.Capped;
  if (code != CURLE_OK && !capped) {
    // Reset, so a failure carries no partial body, status or Capped flag.
    result = WebResult();
    result.TimedOut = code == CURLE_OPERATION_TIMEDOUT;
    // Prefers libcurl's detailed text when it filled the buffer, else the generic text for the
    // code.
    result.Error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : *errorText ? errorText : curl_easy_strerror(code);
    return result;
  }
  result.Completed = true;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.Status);
  // Stays -1 when the server sent no Last-Modified, leaving LastModified empty.
  curl_off_t filetime = -1;
  if (curl_easy_getinfo(c, CURLINFO_FILETIME_T, &filetime) == CURLE_OK && filetime >= 0)
    result.LastModified = static_cast<std::int64_t>(filetime);
  return result;
}
