/*
 * Reads and writes record files with POSIX calls. RecordFile opens a file only when it is a
 * regular file, no larger than the given bound and a whole number of 8-byte records. It then
 * serves the file in blocks of at most kBlockRecords through Next, or fills a caller's span
 * through Read; read_ counts the records delivered. ReadRecordFile reads a whole file into a
 * vector. WriteRecordFile replaces a file by creating it anew, and removes it again if writing or
 * closing fails.
 */
#include "exchange/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace exchange {
namespace {

// Callers build this straight after the failing call, before anything else can change errno.
std::string SystemError(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Closes the descriptor when leaving scope.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    // A descriptor of -1 means it has already been closed elsewhere.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordFile::Open(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& error) {
  // If a later check fails, the descriptor stays in fd_ until the next Open or the destructor
  // closes it.
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  records_ = 0;
  // O_NONBLOCK: a FIFO planted at the name is opened without waiting for a writer, then refused.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error = SystemError("cannot open", path);
    return false;
  }
  struct stat info {};
  // Directories, devices and FIFOs are refused, because their st_size does not give the record
  // count.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file: " + path.string();
    return false;
  }
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes: " + path.string();
    return false;
  }
  // Example: 20 bytes leaves 20 % 8 = 4 and is refused; 24 bytes is 3 records.
  if (info.st_size % static_cast<off_t>(sizeof(double)) != 0) {
    error = "size is not a whole number of records: " + path.string();
    return false;
  }
  records_ = static_cast<std::size_t>(info.st_size) / sizeof(double);
  read_ = 0;
  return true;
}

bool RecordFile::Next(std::span<const double>& block, std::string& error) {
  // At the end the block has zero records, Read succeeds without reading, and the empty block
  // signals the end.
  block_.resize(std::min<std::size_t>(kBlockRecords, MostLeft()));
  if (!Read(block_, error)) return false;
  // The span points into block_, which the next call resizes.
  block = block_;
  return true;
}

bool RecordFile::Read(std::span<double> records, std::string& error) {
  auto* bytes = reinterpret_cast<char*>(records.data());
  std::size_t done = 0, total = records.size_bytes();
  while (done < total) {
    const ssize_t n = ::read(fd_, bytes + done, total - done);
    // A read of zero bytes before the total is reached means the file was truncated after fstat.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? "file shrank while read: " + path_.string() : SystemError("cannot read", path_);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  read_ += records.size();
  return true;
}

bool ReadRecordFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<double>& records,
                    std::string& error) {
  RecordFile file;
  if (!file.Open(path, maxBytes, error)) return false;
  // The vector is sized from the checked file size, and records is left untouched if the read
  // fails.
  std::vector<double> data(file.Records());
  if (!file.Read(data, error)) return false;
  records = std::move(data);
  return true;
}

bool WriteRecordFile(const std::filesystem::path& path, std::span<const double> records, std::string& error) {
  // Unlinking first and then creating with O_EXCL and O_NOFOLLOW makes the open fail, rather than
  // write through, if a file or symlink appears at the name in between.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = SystemError("cannot replace", path);
    return false;
  }
  FileDescriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
  if (file.fd < 0) {
    error = SystemError("cannot create", path);
    return false;
  }
  const auto* bytes = reinterpret_cast<const char*>(records.data());
  std::size_t done = 0, total = records.size() * sizeof(double);
  while (done < total) {
    const ssize_t n = ::write(file.fd, bytes + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemError("cannot write", path);
      ::unlink(path.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Closing can report a failed write, so a close error also removes the file.
  if (::close(file.fd) != 0) {
    // The fd is cleared before returning so that FileDescriptor does not close it a second time.
    file.fd = -1;
    error = SystemError("cannot close", path);
    ::unlink(path.c_str());
    return false;
  }
  file.fd = -1;
  return true;
}

}  // namespace exchange
