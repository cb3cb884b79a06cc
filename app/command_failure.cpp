/*
 * Builds the user's message for a command that failed, from its caption, the kind of failure and
 * an optional detail text.
 */
#include "app/command_failure.h"

namespace {

std::string ShownCaption(std::string_view caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // An "&" skips to the character after it: "&&" keeps one "&", "&Save" keeps "Save", and a lone
    // "&" at the end stops the loop. Trailing spaces are then trimmed.
    if (caption[i] == '&' && ++i == caption.size()) break;
    shown += caption[i];
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

}  // namespace

std::string CommandFailureMessage(std::string_view commandName, CommandFailure failure, std::string_view detail) {
  const std::string caption = ShownCaption(commandName);
  const std::string command = caption.empty() ? "The command" : "\"" + caption + "\"";
  switch (failure) {
    case CommandFailure::OutOfMemory:
      return command + " stopped: there was not enough memory to complete it.";
    case CommandFailure::Error: {
      const std::string why = detail.empty() ? "an error occurred" : std::string(detail);
      // why is never empty here, so back() is valid. A detail that already ends in "." gets no
      // second one.
      return command + " stopped: " + why + (why.back() == '.' ? "" : ".");
    }
    case CommandFailure::Unknown:
      break;
  }
  return command + " stopped on an unexpected error.";
}
