#pragma once
// Menu hints as the "Help info" window shows them.

#include <string>
#include <string_view>

// The hint text to show: every "|" and "!" becomes a blank, then every run of blanks is cut to one.
std::string NormalizeHint(std::string_view hint);
