#include "platform/single_instance.h"
#include "spin_until.h"
#include "temp_folder.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

// A second start brings the first to the front and hands it the file it was given, as an absolute
// path from the second start's folder, whole whatever it holds; without a file it only activates.
// What comes before the first takes requests waits for it.
TEST(SingleInstanceGuard, SecondStartActivatesTheFirstAndHandsItsFile) {
  TempFolder runtime, work;
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  ::chmod(runtime.Path().c_str(), 0700);
  const QString before = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(work.Path().string()));

  SingleInstanceGuard first("pelvanor-test");
  int activations = 0;
  std::vector<QString> opened;
  ASSERT_TRUE(first.TryBecomeFirst());
  SingleInstanceGuard early("pelvanor-test");  // a later start while the first is still starting up
  EXPECT_FALSE(early.TryBecomeFirst("early.pvn"));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);  // the start-up's own event processing
  QObject::connect(&first, &SingleInstanceGuard::ActivateRequested, [&] { ++activations; });
  QObject::connect(&first, &SingleInstanceGuard::OpenRequested, [&](const QString& path) { opened.push_back(path); });
  first.TakeRequests();
  EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));
  EXPECT_EQ(opened, std::vector<QString>{QString::fromStdString(work.File("early.pvn"))});

  const QString folder = QString::fromStdString(work.Path().string());
  const struct {
    QString given;
    std::vector<QString> opened;
  } cases[] = {
      {"", {}},
      {"survey one.pvn", {folder + "/survey one.pvn"}},
      {QString::fromUtf8("Обзор/площадь 3.pvnz"), {folder + QString::fromUtf8("/Обзор/площадь 3.pvnz")}},
      {"/data/line\nbreak.pvn", {"/data/line\nbreak.pvn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    activations = 0;
    opened.clear();
    SingleInstanceGuard second("pelvanor-test");
    EXPECT_FALSE(second.TryBecomeFirst(c.given));
    EXPECT_TRUE(SpinUntil([&] { return activations == 1; }));  // the file, if any, comes with it
    EXPECT_EQ(opened, c.opened);
  }
  QDir::setCurrent(before);
}

// The running window may answer a handed file with a question whose event loop runs on after the
// later start has hung up (the save question before the open): the request's socket goes then,
// and nothing of it is touched afterwards.
TEST(SingleInstanceGuard, AHandedFileMayBeAnsweredInAnEventLoopOfItsOwn) {
  TempFolder runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  ::chmod(runtime.Path().c_str(), 0700);
  SingleInstanceGuard first("pelvanor-test");
  ASSERT_TRUE(first.TryBecomeFirst());
  std::vector<QString> opened;
  QObject::connect(&first, &SingleInstanceGuard::OpenRequested, [&](const QString& path) {
    opened.push_back(path);
    QEventLoop question;  // as a modal question's loop
    QTimer::singleShot(300, &question, &QEventLoop::quit);
    question.exec();
  });
  first.TakeRequests();
  // Later starts that hang up only once the first has taken their request, while its question is
  // open.
  const QString socketPath = first.SocketPath();
  std::thread later([socketPath] {
    for (const char* given : {"/data/a.pvn", "/data/b.pvn"}) {
      QLocalSocket socket;
      socket.connectToServer(socketPath);
      ASSERT_TRUE(socket.waitForConnected(2000));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      QByteArray request;
      QDataStream out(&request, QIODevice::WriteOnly);
      out.setVersion(QDataStream::Qt_6_0);
      out << QString(given);
      socket.write(request);
      socket.waitForBytesWritten(1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      socket.disconnectFromServer();
    }
  });
  EXPECT_TRUE(SpinUntil([&] { return opened.size() == 2; }));
  later.join();
  EXPECT_EQ(opened, (std::vector<QString>{"/data/a.pvn", "/data/b.pvn"}));
}
