/*
 * Writes the per-user association for the two project file types. It builds a shared-mime-info XML
 * package and a desktop entry as text and writes each under the data folder only when its bytes
 * differ from what is on disk. Only a file that was actually written triggers its database refresh
 * tool, so repeated registrations with the same inputs start no process. The program path reaches
 * the Exec line through two escaping layers, and the description is XML-escaped only in the MIME
 * package.
 */
#include "platform/file_association.h"

#include "platform/child_process.h"
#include "numerics/file_replace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "numerics/bounded_file.h"

namespace {

// Escapes only the four characters that matter in element text. The description is placed only
// inside comment elements.
std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string MimePackage(const std::string& description) {
  // Escaped once and used for both types, the second with " (zipped)" appended.
  std::string d = XmlEscape(description);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-pelvanor-project\">\n"
         "    <comment>" + d + "</comment>\n"
         "    <glob pattern=\"*.pvn\"/>\n"
         "  </mime-type>\n"
         "  <mime-type type=\"application/x-pelvanor-project-zipped\">\n"
         "    <comment>" + d + " (zipped)</comment>\n"
         "    <glob pattern=\"*.pvnz\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string DesktopEntry(const std::string& programPath, const std::string& description) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pelvanor\n"
         "Comment=" + description + "\n"
         "Exec=" + DesktopExecLine(programPath) + "\n"
         "MimeType=application/x-pelvanor-project;application/x-pelvanor-project-zipped;\n"
         "Terminal=false\n"
         "Categories=Education;Science;\n";
}

std::string ReadAll(const std::string& path) {
  std::string bytes, error;
  // The error text is dropped. The caller only compares the returned bytes with the new content.
  pelvanor::ReadFileBounded(path, pelvanor::kSmallTextBound, bytes, error);
  return bytes;
}

enum class WriteOutcome { Unchanged, Written, Failed };

WriteOutcome WriteIfChanged(const std::filesystem::path& path, const std::string& content) {
  std::error_code ec;
  // A failure to create the folder is ignored here and then shows up as a failed write.
  std::filesystem::create_directories(path.parent_path(), ec);
  // exists reports false on error, so an uncheckable file is simply written.
  if (std::filesystem::exists(path, ec) && ReadAll(path) == content) return WriteOutcome::Unchanged;
  std::string error;
  if (!pelvanor::WriteFileAtomically(path.string(), content, error)) return WriteOutcome::Failed;
  return WriteOutcome::Written;
}

void RunTool(const std::string& tool, const std::string& folder) {
  // A missing or non-executable tool is skipped without trying to start it.
  if (::access(tool.c_str(), X_OK) != 0) return;
  ChildProcess child;
  if (!child.Start(tool, {folder}, {})) return;
  std::string discard;
  while (child.Read(discard, 4096, 10000) == ChildProcess::ReadResult::Data) discard.clear();
  child.WaitForExit(10000);
}

}  // namespace

std::string UserDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, and the HOME fallback is used instead.
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share";
  return {};
}

std::string DesktopExecLine(const std::string& programPath) {
  // Inside double quotes, '"', '`', '$' and '\' take a backslash; then the value itself escapes
  // every backslash once more, and '%' is written "%%".
  std::string quoted = "\"";
  for (char c : programPath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else value += c;
  }
  return value + " %f";
}

bool RegisterFileAssociation(const std::string& dataHome, const std::string& programPath,
                             const std::string& description) {
  // An empty data folder is refused. So is a path with CR or LF, since it would end the Exec line
  // and start another entry line.
  if (dataHome.empty() || programPath.find_first_of("\r\n") != std::string::npos) return false;
  std::filesystem::path home(dataHome);
  auto mime = WriteIfChanged(home / "mime" / "packages" / "pelvanor.xml", MimePackage(description));
  auto desktop = WriteIfChanged(home / "applications" / "pelvanor.desktop", DesktopEntry(programPath, description));
  // An Unchanged or Failed file starts no tool. Each database is refreshed only for its own
  // written file.
  if (mime == WriteOutcome::Written) RunTool("/usr/bin/update-mime-database", (home / "mime").string());
  if (desktop == WriteOutcome::Written)
    RunTool("/usr/bin/update-desktop-database", (home / "applications").string());
  // True when both files are Unchanged or Written.
  return mime != WriteOutcome::Failed && desktop != WriteOutcome::Failed;
}
