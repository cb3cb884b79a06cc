// Runs a Python check script of the tests (an independent reader of what the code wrote) and gives
// its standard output; the test fails when the script does not end with status 0.
#pragma once

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelvanor::testing {

// script: a path; arguments are passed in single quotes (test paths hold no quote).
inline std::string PythonOutput(const std::string& script, const std::vector<std::string>& arguments) {
  std::string command = "/usr/bin/python3 '" + script + "'";
  for (const auto& argument : arguments) command += " '" + argument + "'";
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot start " << command;
    return text;
  }
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command << "\n" << text;
  return text;
}

}  // namespace pelvanor::testing
