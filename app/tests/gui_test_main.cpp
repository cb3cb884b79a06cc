// Test main for window tests: the application object exists while tests run (created in a test
// environment, so listing the tests needs no Qt platform).
#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "platform/tests/qt_test_process.h"

namespace {
int argcStore = 1;
char arg0[] = "pelvanor_app_ui_tests";
char* argvStore[] = {arg0, nullptr};

class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    app_ = std::make_unique<QApplication>(argcStore, argvStore);
    QtTestProcess::UseProgramNumberFormat();
  }
  void TearDown() override { app_.reset(); }

private:
  QtTestProcess process_;  // outlives the application object
  std::unique_ptr<QApplication> app_;
};

// A test answers the windows it opens by what it expects of them; once an assertion has failed, a
// window may wait for an answer that never comes. From then until the test ends every modal
// window and popup is closed as soon as it shows, so the test fails instead of hanging.
class ModalWindowsClosedAfterAFailure : public ::testing::EmptyTestEventListener {
public:
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() || closer_ || !qApp || QThread::currentThread() != qApp->thread()) return;
    closer_ = std::make_unique<QTimer>();
    QObject::connect(closer_.get(), &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);  // a message box too
      else if (modal) modal->close();
    });
    closer_->start(20);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { closer_.reset(); }

private:
  std::unique_ptr<QTimer> closer_;
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new QtEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ModalWindowsClosedAfterAFailure);
  return RUN_ALL_TESTS();
}
