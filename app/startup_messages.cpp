/*
 * Turns the start-up report into the list of messages the window shows.
 */
#include "app/startup_messages.h"

std::vector<std::string> StartupMessages(const EngineStartReport& r) {
  std::vector<std::string> messages;
  const std::string engine = EngineFileName;
  if (r.ProbeResult == 0) messages.push_back("Use another library for processors without AVX2 support");
  if (!r.EngineFileExists) {
    messages.push_back(engine + " not found");
  } else if (r.ProbeResult == -1 && !r.EngineRunning) {
    if (!r.StartFailure.empty()) {
      messages.push_back(engine + " could not be started: " + r.StartFailure);
    } else {
      std::string text = engine + " ended without reporting its status";
      if (!r.EndDescription.empty()) text += " (" + r.EndDescription + ")";
      if (!r.FirstOutputLine.empty()) text += ": " + r.FirstOutputLine;
      messages.push_back(text);
    }
  }
  return messages;
}
