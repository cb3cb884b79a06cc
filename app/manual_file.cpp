/*
 * Locates the manual in the program folder and words the message shown when it cannot be opened.
 */
#include "app/manual_file.h"

#include <filesystem>
#include <system_error>

std::string ManualNotOpenedMessage(const std::string& manualPath) {
  return "No program could open the manual. It is the file " + manualPath;
}

std::string ManualPath(const std::string& programFolder) {
  if (programFolder.empty()) return {};
  const std::filesystem::path path = std::filesystem::path(programFolder) / ManualFileName;
  // With the error_code overload, a filesystem error gives false, and so an empty path, rather
  // than an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) ? path.string() : std::string();
}
