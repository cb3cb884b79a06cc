/*
 * Produces text lines of a Basic-style automation script for the contouring program. Paths become
 * escaped literals and colours become RGB calls; ScriptText joins the lines.
 */
#include "views2d/surfer_script_lines.h"

namespace pelvanor::views2d {

std::string ScriptLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      // For example, a\nb becomes a" & Chr(10) & "b, which the enclosing quotes turn into a
      // concatenation.
      out += c == '\r' ? "\" & Chr(13) & \"" : "\" & Chr(10) & \"";
      continue;
    }
    out += c;
    // For example, say "x" becomes say ""x"", which the script reads back as one quote each.
    if (c == '"') out += '"';
  }
  return out;
}

std::string RgbText(TColor c) {
  return "RGB(" + std::to_string(TColorRed(c)) + "," + std::to_string(TColorGreen(c)) + "," +
         std::to_string(TColorBlue(c)) + ")";
}

std::vector<std::string> SurferScriptHeader() {
  return {"Sub Main",
          "Dim SurferApp As Object",
          "Dim Plot1 As Object",
          "On Error GoTo createnew",
          "Set SurferApp = GetObject(, \"Surfer.Application\")",
          "On Error GoTo 0",
          "GoTo skipnew",
          "createnew:",
          "Set SurferApp = CreateObject(\"Surfer.Application\")",
          "skipnew:",
          "Set Plot1 = SurferApp.Documents.Add"};
}

std::vector<std::string> SurferScriptShowLines() {
  return {"SurferApp.WindowState=srfWindowStateMaximized", "SurferApp.Visible = True"};
}

std::string SurferGridLine(const std::string& input, const std::string& output, int nx, int ny) {
  return "SurferApp.GridData(DataFile:=\"" + ScriptLiteral(input) + "\",OutGrid:=\"" + ScriptLiteral(output) +
         "\",ShowReport:=false,xCol:=1,yCol:=2,zCol:=3,NumCols:=" + std::to_string(nx) +
         ",NumRows:=" + std::to_string(ny) + ",Algorithm:=9,OutFmt:=1,DupMethod:=15,xDupTol:=0.01,yDupTol:=0.01)";
}

std::string ScriptText(const std::vector<std::string>& lines) {
  std::string text;
  // The last line also ends in CR LF; an empty list gives empty text.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace pelvanor::views2d
