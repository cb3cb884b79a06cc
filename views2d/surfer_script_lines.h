#pragma once
// Script lines shared by every script handed to the contouring program's script runner: the
// attach-or-start header, the gridding line, colour texts and string literals. Pure text.

#include <string>
#include <vector>

#include "numerics/palettes.h"

namespace pelvanor::views2d {

// text inside a script string literal: each double quote doubled, and each line break (CR, LF)
// written as the string of its character code joined in (" & Chr(13) & "), so that a path can
// neither end the literal nor the script line and the script still names it exactly.
std::string ScriptLiteral(const std::string& text);

// "RGB(r,g,b)" of a colour, bytes in decimal.
std::string RgbText(TColor c);

// The lines that attach to a running contouring program or start one and add a plot document
// ("Sub Main" .. "Set Plot1 = SurferApp.Documents.Add").
std::vector<std::string> SurferScriptHeader();

// The lines that maximise the program's window and show it.
std::vector<std::string> SurferScriptShowLines();

// The gridding line: the table input (columns 1, 2, 3) into the grid output, nx x ny nodes.
std::string SurferGridLine(const std::string& input, const std::string& output, int nx, int ny);

// The lines joined, each ended by CR LF.
std::string ScriptText(const std::vector<std::string>& lines);

}  // namespace pelvanor::views2d
