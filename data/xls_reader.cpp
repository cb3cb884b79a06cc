#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "data/spreadsheet_reader.h"
#include "numerics/bounded_file.h"

// libfreexl reads the file in a child process that sends the table back through a pipe: the
// library over-reads on some damaged files, and in the child that can neither end nor corrupt the
// program. The child runs only the library, writes and _exit.

namespace pelvanor::data {
namespace {

// Outcomes the child reports by its exit code; anything else (a signal, a sanitizer's exit) means
// the library failed on the file.
enum ChildExit { kChildRead = 0, kChildProtected = 40, kChildUnreadable, kChildNoSheet, kChildTooLarge };

// The child's time to read a file of the size allowed.
constexpr int kChildTimeoutMs = 120000;

struct FreeXlClose {
  void operator()(const void* handle) const { freexl_close(handle); }
};

std::string CellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT: return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return SpreadsheetNumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return cell.value.text_value ? cell.value.text_value : "";
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return cell.value.text_value ? SpreadsheetDateSerialText(cell.value.text_value) : "";
    default: return "";
  }
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteCount(int fd, std::uint32_t n) { return WriteAll(fd, &n, sizeof n); }

// A sheet the reader takes: at most kMaxSpreadsheetCells cells, and as many rows (a sheet of no
// columns still makes one table row per sheet row).
bool WithinCellLimit(std::size_t rows, std::size_t columns) {
  return rows <= kMaxSpreadsheetCells && rows * columns <= kMaxSpreadsheetCells;
}

// The child: the table as row count, column count, then each cell as its length and bytes.
int ReadInChild(const char* path, int fd) {
  const void* raw = nullptr;
  const int opened = freexl_open(path, &raw);
  std::unique_ptr<const void, FreeXlClose> handle(raw);
  if (opened != FREEXL_OK) return opened == FREEXL_BIFF_PASSWORD ? kChildProtected : kChildUnreadable;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
    return kChildNoSheet;
  if (!WithinCellLimit(rows, columns)) return kChildTooLarge;
  if (!WriteCount(fd, rows) || !WriteCount(fd, columns)) return kChildUnreadable;
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      const std::string text = freexl_get_cell_value(raw, r, c, &cell) == FREEXL_OK ? CellText(cell) : "";
      if (!WriteCount(fd, static_cast<std::uint32_t>(text.size())) || !WriteAll(fd, text.data(), text.size()))
        return kChildUnreadable;
    }
  return kChildRead;
}

// What the child sent, until it closes the pipe; false when it takes longer than the time-out.
bool ReadFromChild(int fd, std::string& bytes) {
  char buffer[65536];
  while (true) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, kChildTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// The table the child sent; false when the bytes do not make exactly one table.
bool DecodeTable(const std::string& bytes, TextTable& table) {
  std::size_t at = 0;
  auto count = [&](std::uint32_t& n) {
    if (bytes.size() - at < sizeof n) return false;
    std::memcpy(&n, bytes.data() + at, sizeof n);
    at += sizeof n;
    return true;
  };
  std::uint32_t rows = 0, columns = 0;
  if (!count(rows) || !count(columns) || !WithinCellLimit(rows, columns)) return false;
  TextTable read(rows, std::vector<std::string>(columns));
  for (auto& row : read)
    for (auto& cell : row) {
      std::uint32_t length = 0;
      if (!count(length) || bytes.size() - at < length) return false;
      cell.assign(bytes, at, length);
      at += length;
    }
  if (at != bytes.size()) return false;
  table = std::move(read);
  return true;
}

}  // namespace

bool ReadXlsTable(const std::filesystem::path& path, TextTable& table, std::string& error) {
  // Checked here so that no child starts on a folder, a FIFO or a file beyond the bound.
  if (BoundedFile checked; !checked.Open(path.string(), kMaxSpreadsheetPartBytes, error)) return false;
  const std::string name = path.string();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = "the file cannot be read";
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::_exit(ReadInChild(name.c_str(), fds[1]));
  }
  ::close(fds[1]);
  std::string bytes;
  const bool complete = child > 0 && ReadFromChild(fds[0], bytes);
  ::close(fds[0]);
  int status = 0;
  if (child > 0) {
    if (!complete) ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  const int code = complete && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  switch (code) {
    case kChildProtected: error = "the spreadsheet is protected by a password"; return false;
    case kChildNoSheet: error = "the spreadsheet has no readable first sheet"; return false;
    case kChildTooLarge: error = "the sheet holds too many cells"; return false;
    default: break;
  }
  if (code != kChildRead || !DecodeTable(bytes, table)) {
    error = "the file is not a readable .xls spreadsheet";
    return false;
  }
  return true;
}

}  // namespace pelvanor::data
