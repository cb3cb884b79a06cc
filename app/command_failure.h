#pragma once
// The message of a command that stopped on an error nobody handled on its way.

#include <string>
#include <string_view>

enum class CommandFailure {
  OutOfMemory,  // std::bad_alloc
  Error,        // another exception; detail is its text
  Unknown,      // anything else thrown
};

// "<command>" stopped: and why. commandName is a menu caption or a button hint: "&&" shows as
// "&", a single "&" (a mnemonic) is dropped; an empty name reads "The command".
std::string CommandFailureMessage(std::string_view commandName, CommandFailure failure, std::string_view detail);
