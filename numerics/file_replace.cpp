#include "numerics/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

namespace pelvanor {
namespace {

// The file a save of fileName must replace: the end of its chain of links, or fileName itself.
std::string ReplacedFile(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(fileName, ec)) return fileName;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(fileName, ec);
  return ec ? fileName : resolved.string();
}

// Read-only for this save: no write permission bit at all (which holds for the superuser too),
// or no write access for this user.
bool ReadOnly(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The refusal of a target that exists (see ReplacementRefusal).
std::string TargetRefusal(const std::string& target, const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (ReadOnly(target, info)) return "the file is read-only";
  return {};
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

// Makes a rename in the folder of path durable; a folder that cannot be synced is no failure of
// the save, whose content is in place.
void SyncFolder(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Creates a temporary file for a save of target under a name no file has: target + "." + eight
// random letters and digits + ".writing", created exclusively (never a file or link that stands
// there), so that no file of the user is ever taken for a temporary one. The descriptor, or -1
// with errno set.
int CreateTemporary(const std::string& target, std::string& temporary) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = target + ".";
    for (int i = 0; i < 8; ++i) name += kLetters[letter(random)];
    name += ".writing";
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      temporary = std::move(name);
      return fd;
    }
  }
  return -1;
}

}  // namespace

std::string ReplacementRefusal(const std::string& fileName) {
  const std::string target = ReplacedFile(fileName);
  struct stat existing {};
  return ::stat(target.c_str(), &existing) == 0 ? TargetRefusal(target, existing) : std::string();
}

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::Fail(std::string& error, const std::string& what) {
  error = "Cannot write " + fileName_ + ": " + what;
  Abandon();
  return false;
}

void FileReplacement::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
}

bool FileReplacement::Open(const std::string& fileName, std::string& error) {
  Abandon();
  fileName_ = fileName;
  target_ = ReplacedFile(fileName);
  temporary_.clear();
  keptMode_ = 0;
  struct stat existing {};
  if (::stat(target_.c_str(), &existing) == 0) {
    const std::string refusal = TargetRefusal(target_, existing);
    if (!refusal.empty()) return Fail(error, refusal);
    keptMode_ = existing.st_mode & 07777;
  }
  fd_ = CreateTemporary(target_, temporary_);
  if (fd_ < 0) return Fail(error, std::strerror(errno));
  if (keptMode_ != 0 && ::fchmod(fd_, keptMode_) != 0) return Fail(error, std::strerror(errno));
  return true;
}

bool FileReplacement::Commit(std::string& error) {
  if (fd_ < 0) return Fail(error, "nothing is being written");
  if (::fsync(fd_) != 0) return Fail(error, std::strerror(errno));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const std::string closeError = std::strerror(errno);
    ::unlink(temporary_.c_str());
    return Fail(error, closeError);
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const std::string renameError = std::strerror(errno);
    ::unlink(temporary_.c_str());
    return Fail(error, renameError);
  }
  SyncFolder(target_);
  return true;
}

bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, std::string& error) {
  FileReplacement replacement;
  if (!replacement.Open(fileName, error)) return false;
  if (!WriteAll(replacement.Descriptor(), bytes)) {
    error = "Cannot write " + fileName + ": " + std::strerror(errno);
    return false;  // the replacement removes its temporary file
  }
  return replacement.Commit(error);
}

bool WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write,
                         std::string& error) {
  std::ostringstream text;
  write(text);
  return WriteFileAtomically(fileName, std::string_view(text.view()), error);
}

bool PlaceEmptyFile(const std::string& fileName, std::string& error) {
  if (::unlink(fileName.c_str()) != 0 && errno != ENOENT) {
    error = "Cannot write " + fileName + ": " + std::strerror(errno);
    return false;
  }
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "Cannot write " + fileName + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

std::string NameWithExtension(const std::string& typed, std::string_view extension) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const bool ends = typed.size() >= extension.size() &&
                    std::equal(extension.begin(), extension.end(), typed.end() - static_cast<std::ptrdiff_t>(extension.size()),
                               [&](char a, char b) { return lower(a) == lower(b); });
  return ends ? typed : typed + std::string(extension);
}

}  // namespace pelvanor
