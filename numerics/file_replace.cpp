#include "numerics/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

namespace pelvanor {
namespace {

// The file a save of fileName must replace: the end of its chain of links (also when that end
// does not exist yet, so that a dangling link stays a link), or fileName itself when it is no link
// or its chain goes round. Each link is followed as the system follows it, relative to its folder,
// and as far: a chain of up to kMostLinks links, which the system still opens, is written through.
std::string ReplacedFile(const std::string& fileName) {
  constexpr int kMostLinks = 40;  // the system's own limit on the links it follows in a path
  std::filesystem::path path = fileName;
  for (int links = 0;; ++links) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path.string();
    if (links == kMostLinks) return fileName;
    const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) return fileName;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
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

// A save's temporary file is named ".pelvanor-" + 16 hex digits of a hash of the target's file
// name + "-" + 8 random letters and digits, in the target's folder: a name as short for every
// target, so that any name the folder takes leaves room for it, and one that tells the temporary
// files of a target's earlier saves from every other file.
constexpr std::string_view kTemporaryPrefix = ".pelvanor-";
constexpr std::size_t kRandomLetters = 8;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The start of the names of target's temporary files, its folder included.
std::string TemporaryStem(const std::string& target) {
  const std::filesystem::path path = target;
  std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a of the file name
  for (const unsigned char c : path.filename().string()) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return (path.parent_path() / (std::string(kTemporaryPrefix) + hex + "-")).string();
}

// Whether name (without folder) is one of the temporary names that start with stemName.
bool IsTemporaryName(std::string_view name, std::string_view stemName) {
  return name.size() == stemName.size() + kRandomLetters && name.substr(0, stemName.size()) == stemName &&
         name.find_first_not_of(kLetters, stemName.size()) == std::string_view::npos;
}

// Removes the temporary files that saves of the same target left when they were killed part way.
// A save holds a lock on its temporary file until the file has its final name; the lock goes with
// the process, so a file of the pattern that can be locked belongs to no running save (or to one
// that has not locked it yet, which then gives it up for another: LockedAtItsName). Only
// regular files of the target's pattern are removed; a link, a folder or a file of a save still
// running is left alone, and so is every other name.
void RemoveStaleTemporaries(const std::string& stem) {
  const std::filesystem::path stemPath = stem;
  const std::string stemName = stemPath.filename().string();
  std::error_code ec;
  const std::filesystem::path folder = stemPath.parent_path().empty() ? "." : stemPath.parent_path();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryName(it->path().filename().string(), stemName)) continue;
    const std::string path = it->path().string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

// Locks the temporary file fd that was just created at name. Another save's clean-up may have
// seen the file before the lock was taken: false when it took the file (it holds the file's lock, or
// has already removed it from name), so that the save takes another. A folder without locks takes
// the save unlocked; its temporary files are then never taken for stale ones.
bool LockedAtItsName(int fd, const std::string& name) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

// Creates a temporary file for a save of target, locked, under a name no file has, created
// exclusively (never a file or link that stands there), so that no file of the user is ever
// taken for a temporary one. The descriptor, or -1 with errno set.
int CreateTemporary(const std::string& stem, std::string& temporary) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem;
    for (std::size_t i = 0; i < kRandomLetters; ++i) name += kLetters[letter(random)];
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return -1;
    if (fd < 0) continue;
    if (LockedAtItsName(fd, name)) {
      temporary = std::move(name);
      return fd;
    }
    ::close(fd);  // the clean-up that took it removes it
  }
  errno = EEXIST;
  return -1;
}

// Whether name ends in extension (its dot included), case ignored.
bool EndsInExtension(std::string_view name, std::string_view extension) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  return name.size() >= extension.size() &&
         std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                    [&](char a, char b) { return lower(a) == lower(b); });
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
  const std::string stem = TemporaryStem(target_);
  RemoveStaleTemporaries(stem);
  fd_ = CreateTemporary(stem, temporary_);
  if (fd_ < 0) return Fail(error, std::strerror(errno));
  if (keptMode_ != 0 && ::fchmod(fd_, keptMode_) != 0) return Fail(error, std::strerror(errno));
  return true;
}

bool FileReplacement::Commit(std::string& error) {
  if (fd_ < 0) return Fail(error, "nothing is being written");
  if (::fsync(fd_) != 0) return Fail(error, std::strerror(errno));
  // The file stays open, and so locked against the removal of stale temporary files, until it
  // has its final name; once synced and in place, its closing has nothing left to report.
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(error, std::strerror(errno));
  ::close(fd_);
  fd_ = -1;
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
  return EndsInExtension(typed, extension) ? typed : typed + std::string(extension);
}

std::string WithExtension(const std::string& fileName, std::string_view extension) {
  if (EndsInExtension(fileName, extension)) return fileName;
  return std::filesystem::path(fileName).replace_extension(extension).string();
}

std::string NameWithoutExtension(const std::string& typed, std::string_view extension) {
  return EndsInExtension(typed, extension) ? typed.substr(0, typed.size() - extension.size()) : typed;
}

}  // namespace pelvanor
