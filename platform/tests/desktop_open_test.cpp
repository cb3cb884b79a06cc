// Opening a file with the desktop's program, through a stand-in for the desktop's helper.
#include "platform/desktop_open.h"
#include "fake_desktop_helper.h"

#include <QDir>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// The helper's exit status decides: 0 opened, 3 (no program for the type) and 4 (the program
// failed) said. The file goes whole and absolute, so that a name beginning with "-" is no option.
TEST(OpenWithDesktop, SaysWhenTheHelperCouldNotOpenTheFile) {
  TempFolder work;
  const QString before = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(work.Path().string()));
  const struct {
    int status;
    bool failed;
  } cases[] = {{0, false}, {3, true}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    FakeDesktopHelper helper(c.status);
    QObject context;
    int failures = 0;
    OpenWithDesktop("-manual ä b.pdf", &context, [&] { ++failures; });
    ASSERT_TRUE(FakeDesktopHelper::WaitForEnd(context));
    EXPECT_EQ(failures, c.failed ? 1 : 0);
    EXPECT_EQ(helper.Opened(), std::vector<std::string>{work.File("-manual ä b.pdf")});
  }
  QDir::setCurrent(before);
}

TEST(OpenWithDesktop, AHelperThatCannotStartIsSaid) {
  TempFolder empty;
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", empty.Path().c_str(), 1);  // no xdg-open anywhere
  QObject context;
  int failures = 0;
  OpenWithDesktop("/tmp/manual.pdf", &context, [&] { ++failures; });
  EXPECT_EQ(failures, 0);  // told from the event loop, not inside the call
  EXPECT_TRUE(SpinUntil([&] { return failures == 1; }));
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
