#pragma once
// The program's one HTTP client: a GET whose reply lands in memory, on libcurl.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// One GET request. Only "http://" and "https://" addresses are requested (also after a redirect);
// TLS certificates and host names are verified; the proxy comes from the usual environment
// variables (http_proxy, https_proxy, no_proxy).
struct WebRequest {
  static constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

  std::string Url;
  std::string UserAgent;            // empty: the program's file name
  std::size_t MaxBytes = NoLimit;   // the body is read up to this many bytes, then the transfer stops
  long ConnectTimeoutMs = 10000;    // until the connection (with TLS) is made
  long TotalTimeoutMs = 30000;      // the whole request, reply included
};

// What came back. Completed: the server replied (any status), and Body holds the reply's body, or
// its first MaxBytes bytes when Capped. Otherwise Error says why (no connection, time-out, TLS
// failure, an address of another scheme, cancelled) and the other fields are empty.
struct WebResult {
  bool Completed = false;
  long Status = 0;                         // the HTTP status code of the (last) reply
  std::string Body;
  bool Capped = false;                     // the body was longer than MaxBytes
  std::optional<std::int64_t> LastModified;  // the reply's Last-Modified, seconds since 1970 UTC
  bool TimedOut = false;                   // a time-out ended the request
  std::string Error;

  bool Ok() const { return Completed && Status == 200; }
};

// Why a request brought no reply of status 200, for the user: "the server did not answer in time",
// "no connection to the server" (each with the web library's own text in brackets when it gave
// one: the host not found, the connection refused) or "the server answered with status N". Empty
// for a reply of status 200.
std::string WebFailureReason(const WebResult& result);

// Sends the request and waits for the reply (at most TotalTimeoutMs; a host name still unresolved
// after ConnectTimeoutMs is given up then, its lookup not waited for). When cancel is given and
// becomes true, the transfer stops within about a second with Error "cancelled". Blocks the
// calling thread: call it on a worker (see WebTasks). Thread-safe.
WebResult WebGet(const WebRequest& request, const std::atomic<bool>* cancel = nullptr);
