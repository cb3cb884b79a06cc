#include "numerics/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace pelvanor {
namespace {

bool Fail(std::string& error, const std::string& what, const std::string& path) {
  error = "Cannot write " + path + ": " + what;
  return false;
}

// The file a save of fileName must replace: the end of its chain of links, or fileName itself.
std::string ReplacedFile(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(fileName, ec)) return fileName;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(fileName, ec);
  return ec ? fileName : resolved.string();
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, std::string& error) {
  const std::string target = ReplacedFile(fileName);
  const std::string temporary = target + ".writing";
  struct stat existing {};
  const bool replaces = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return Fail(error, std::strerror(errno), fileName);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(error, std::strerror(errno), fileName);
  bool ok = WriteAll(fd, bytes);
  if (ok && replaces) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  const std::string writeError = ok ? std::string() : std::strerror(errno);
  if (::close(fd) != 0 && ok) return ::unlink(temporary.c_str()), Fail(error, std::strerror(errno), fileName);
  if (!ok) return ::unlink(temporary.c_str()), Fail(error, writeError, fileName);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const std::string renameError = std::strerror(errno);
    ::unlink(temporary.c_str());
    return Fail(error, renameError, fileName);
  }
  return true;
}

bool WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write,
                         std::string& error) {
  std::ostringstream text;
  write(text);
  return WriteFileAtomically(fileName, std::string_view(text.view()), error);
}

}  // namespace pelvanor
