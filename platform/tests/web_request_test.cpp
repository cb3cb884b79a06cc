// The HTTP layer against a server on 127.0.0.1 started by the test.
#include "platform/web_request.h"
#include "platform/web_tasks.h"
#include "local_web_server.h"
#include "spin_until.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

// The system's resolver as on a machine without a connection, for one name: a lookup of
// "unanswered.invalid" gets no answer until the test lets it go. Other names are looked up as usual.
std::atomic<bool> UnansweredNameReleased{false};

// Defining getaddrinfo in the test program puts it ahead of the C library's for this process; any
// other name goes on to the next definition, found through dlsym(RTLD_NEXT).
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  if (node && std::strcmp(node, "unanswered.invalid") == 0) {
    while (!UnansweredNameReleased) QThread::msleep(20);
    // After the release the lookup fails with EAI_AGAIN, a temporary failure, so the thread still
    // waiting on it ends.
    return EAI_AGAIN;
  }
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  // Static, so the next getaddrinfo is looked up once, on the first call.
  static const auto lookup = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return lookup(node, service, hints, result);
}

namespace {

constexpr std::int64_t ArchiveTime = 1767225600;  // 2026-01-01 00:00:00 UTC

// Time-outs of 5 s to connect and 10 s in all keep a hanging request from stalling a test; the
// time-out tests shorten them.
WebRequest Request(const std::string& url) {
  WebRequest r;
  r.Url = url;
  r.ConnectTimeoutMs = 5000;
  r.TotalTimeoutMs = 10000;
  return r;
}

}  // namespace

TEST(WebGet, StatusBodyAndLastModified) {
  LocalWebServer server;
  // Port 0 means the server's "port <n>" line was not read in the constructor.
  ASSERT_NE(server.Port(), 0);
  server.Serve("news.txt", "number>>7<<text>>Hello<<");
  server.Serve("quintrel.zip", "PK-archive", ArchiveTime);

  WebResult news = WebGet(Request(server.Url("/news.txt")));
  EXPECT_TRUE(news.Ok()) << news.Error;
  EXPECT_EQ(news.Body, "number>>7<<text>>Hello<<");
  EXPECT_FALSE(news.Capped);

  WebResult archive = WebGet(Request(server.Url("/quintrel.zip")));
  ASSERT_TRUE(archive.Ok());
  ASSERT_TRUE(archive.LastModified.has_value());
  EXPECT_EQ(*archive.LastModified, ArchiveTime);

  WebResult missing = WebGet(Request(server.Url("/nothing.txt")));
  EXPECT_TRUE(missing.Completed);
  // A 404 reply still completes, yet Ok is false, so Ok depends on the status and not only on
  // getting a reply.
  EXPECT_EQ(missing.Status, 404);
  EXPECT_FALSE(missing.Ok());
}

TEST(WebGet, TheBodyIsReadUpToTheCap) {
  LocalWebServer server;
  server.Serve("twenty.txt", "0123456789abcdefghij", ArchiveTime);
  // The body is 20 bytes: a cap of 20 or NoLimit keeps it whole and uncapped, 19 drops one byte
  // and marks it capped, and 0 gives an empty body that is capped too.
  const struct {
    std::size_t Cap;
    const char* Body;
    bool Capped;
  } cases[] = {{WebRequest::NoLimit, "0123456789abcdefghij", false},
               {20, "0123456789abcdefghij", false},
               {19, "0123456789abcdefghi", true},
               {10, "0123456789", true},
               {0, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Cap);
    WebRequest r = Request(server.Url("/twenty.txt"));
    r.MaxBytes = c.Cap;
    WebResult result = WebGet(r);
    EXPECT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(result.Body, c.Body);
    EXPECT_EQ(result.Capped, c.Capped);
    EXPECT_EQ(result.LastModified.value_or(0), ArchiveTime);  // the headers came before the cap
  }
}

TEST(WebGet, TheAgentIsTheProgramFileNameUnlessGiven) {
  LocalWebServer server;
  server.Serve("a.txt", "a");
  WebGet(Request(server.Url("/a.txt")));
  WebRequest named = Request(server.Url("/a.txt"));
  named.UserAgent = "LastModifiedRss";
  WebGet(named);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Field 1 of the server's tab-separated request line holds the agent; the default is expected to
  // equal the test program's file name.
  EXPECT_EQ(requests[0][1], "pelvanor_platform_tests");
  EXPECT_EQ(requests[1][1], "LastModifiedRss");
}

TEST(WebGet, FailuresCarryNoReply) {
  LocalWebServer server;
  WebRequest silent = Request(server.Url("/silent"));
  // The server gives /silent no answer, so only the 300 ms total time-out ends the request.
  silent.TotalTimeoutMs = 300;
  WebResult timedOut = WebGet(silent);
  EXPECT_FALSE(timedOut.Completed);
  EXPECT_TRUE(timedOut.TimedOut);
  EXPECT_FALSE(timedOut.Error.empty());

  // Nothing listens on ClosedPort, so the connection is refused at once: no time-out and no
  // status.
  WebResult refused = WebGet(Request("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/news.txt"));
  EXPECT_FALSE(refused.Completed);
  EXPECT_FALSE(refused.TimedOut);
  EXPECT_EQ(refused.Status, 0);
  EXPECT_FALSE(refused.Error.empty());

  // These are turned down before any connection is made, which the request count at the end
  // confirms.
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "news.txt"}) {
    SCOPED_TRACE(url);
    WebResult other = WebGet(Request(url));
    EXPECT_FALSE(other.Completed);
    EXPECT_EQ(other.Error, "only http and https addresses are requested");
  }
  EXPECT_EQ(server.Requests().size(), 1u);  // only the silent one reached the server
}

// A name the resolver leaves unanswered ends the request at the connect time-out, without waiting
// for the lookup (which would hold it as long as the resolver takes).
TEST(WebGet, ANameLeftUnansweredEndsAtTheConnectTimeOut) {
  WebRequest r = Request("http://unanswered.invalid/news.txt");
  r.ConnectTimeoutMs = 300;
  const WebResult result = WebGet(r);
  // Released only after WebGet has returned, so the lookup cannot have ended the request, and the
  // waiting resolver thread can now end.
  UnansweredNameReleased = true;
  EXPECT_FALSE(result.Completed);
  EXPECT_TRUE(result.TimedOut);
  // rfind(prefix, 0) == 0 tests that the reason starts with this text.
  EXPECT_EQ(WebFailureReason(result).rfind("the server did not answer in time (Resolving timed out", 0), 0u)
      << WebFailureReason(result);
}

TEST(WebTasks, ResultsArriveOnTheOwnersThreadWhileItsEventLoopRuns) {
  LocalWebServer server;
  server.Serve("a.txt", "A");
  WebTasks tasks;
  std::vector<std::string> order;
  QThread* deliveredOn = nullptr;
  WebRequest slow = Request(server.Url("/silent"));
  slow.TotalTimeoutMs = 1500;
  // /silent times out after 1.5 s, while a.txt answers at once, so the expected order shows
  // results arriving in the order they finish, not the order they were asked.
  tasks.Get(slow, [&](const WebResult& r) { order.push_back(r.TimedOut ? "silent timed out" : "silent answered"); });
  tasks.Get(Request(server.Url("/a.txt")), [&](const WebResult& r) {
    order.push_back(r.Body);
    deliveredOn = QThread::currentThread();
  });
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  // Both are still pending right after Get, before any event has been processed.
  EXPECT_EQ(tasks.Pending(), 2);
  ASSERT_TRUE(SpinUntil([&] { return tasks.Pending() == 0; }, 20000));
  EXPECT_EQ(order, (std::vector<std::string>{"A", "silent timed out"}));
  EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
  // The timer ticks every 20 ms, so more than 5 ticks means the loop ran for over 100 ms during
  // the wait.
  EXPECT_GT(ticks, 5);  // the loop kept running while the silent server was waited for
}

TEST(WebTasks, DestroyingCancelsRunningRequestsAndDropsTheirCompletions) {
  LocalWebServer server;
  bool called = false;
  {
    WebTasks tasks;
    WebRequest silent = Request(server.Url("/silent"));
    // 120 s keeps the request running well past the end of the block.
    silent.TotalTimeoutMs = 120000;
    tasks.Get(silent, [&](const WebResult&) { called = true; });
    // Waits until the server has logged the request, so it is in progress when tasks is destroyed.
    ASSERT_TRUE(SpinUntil([&] { return server.Requests().size() == 1; }));
  }
  // Delivers any completion still queued, which must not reach the dropped callback.
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}
