// Test main for window tests: the application object exists while tests run (created in a test
// environment, so listing the tests needs no Qt platform).
#include <QApplication>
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
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new QtEnvironment);
  return RUN_ALL_TESTS();
}
