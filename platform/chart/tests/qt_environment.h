// Starts one offscreen QApplication for the tests that draw (fonts and widgets need it).
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include "platform/tests/qt_test_process.h"

namespace pelvanor::testing {

class QtOffscreenEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "chart_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) App = std::make_unique<QApplication>(argc, argv);
    QtTestProcess::UseProgramNumberFormat();
  }
  void TearDown() override { App.reset(); }

 private:
  QtTestProcess Process;  // outlives the application object
  std::unique_ptr<QApplication> App;
};

inline ::testing::Environment* const QtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtOffscreenEnvironment);

}  // namespace pelvanor::testing
