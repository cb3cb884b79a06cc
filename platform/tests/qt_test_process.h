#pragma once
// What every test program with a Qt application object sets up around it. Qt makes the runtime
// folder /tmp/runtime-<user> when XDG_RUNTIME_DIR is unset and leaves it behind, so the program
// gets a runtime folder of its own, removed when this object ends (after the application object).
// The application object takes the user's locale; UseProgramNumberFormat puts numbers back to "."
// as the program does, so that the tests pass under any locale.
#include <clocale>
#include <cstdlib>
#include <memory>

#include "platform/tests/temp_folder.h"

class QtTestProcess {
public:
  QtTestProcess() {
    if (std::getenv("XDG_RUNTIME_DIR")) return;
    runtime_ = std::make_unique<TempFolder>();
    ::setenv("XDG_RUNTIME_DIR", runtime_->Path().c_str(), 1);
  }
  // Call right after the application object was created.
  static void UseProgramNumberFormat() { std::setlocale(LC_NUMERIC, "C"); }

private:
  std::unique_ptr<TempFolder> runtime_;
};
