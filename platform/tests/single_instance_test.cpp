#include "platform/single_instance.h"
#include "temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(SingleInstanceGuard, SecondStartActivatesTheFirst) {
  TempFolder runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  ::chmod(runtime.Path().c_str(), 0700);

  SingleInstanceGuard first("pelvanor-test");
  int activations = 0;
  QObject::connect(&first, &SingleInstanceGuard::ActivateRequested, [&] { ++activations; });
  ASSERT_TRUE(first.TryBecomeFirst());

  SingleInstanceGuard second("pelvanor-test");
  EXPECT_FALSE(second.TryBecomeFirst());
  QElapsedTimer timer;
  timer.start();
  while (activations == 0 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(activations, 1);
}
