#include "numerics/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "numerics/huge_pages.h"

namespace pelvanor {
namespace {

std::string TooLarge(const std::string& fileName, std::uint64_t maxBytes) {
  const std::string bound = maxBytes % kMegabyte == 0 ? std::to_string(maxBytes / kMegabyte) + " MB"
                                                     : std::to_string(maxBytes) + " bytes";
  return "Cannot read " + fileName + ": larger than " + bound;
}

std::string ReadFailure(const std::string& fileName, int code) {
  return "Cannot read " + fileName + ": " + std::strerror(code);
}

}  // namespace

BoundedFile::~BoundedFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool BoundedFile::Open(const std::string& fileName, std::uint64_t maxBytes, std::string& error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fileName_ = fileName;
  maxBytes_ = maxBytes;
  struct stat info {};
  // Checked before opening: opening a FIFO for reading would wait for a writer.
  if (::stat(fileName.c_str(), &info) != 0) {
    error = "Cannot open " + fileName;
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "Cannot open " + fileName + ": not a regular file";
    return false;
  }
  // O_NONBLOCK keeps the open from waiting should the name have become a FIFO since the check;
  // fstat then tells what was opened.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "Cannot open " + fileName;
    return false;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "Cannot open " + fileName + ": not a regular file";
    return false;
  }
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    ::close(fd);
    error = TooLarge(fileName, maxBytes);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool BoundedFile::ReadAt(std::uint64_t offset, void* out, std::size_t n, std::string& error) {
  auto* bytes = static_cast<char*>(out);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, bytes + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = ReadFailure(fileName_, errno);
      return false;
    }
    if (got == 0) {
      error = "Cannot read " + fileName_ + ": it ends at byte " + std::to_string(offset + done);
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool BoundedFile::ReadAll(std::string& bytes, std::string& error) {
  // The room is advised for huge pages before it is first touched: a large file then costs a page
  // fault every 2 MB instead of every 4 KB.
  std::string read;
  read.reserve(static_cast<std::size_t>(size_));
  PreferHugePages(read.data(), static_cast<std::size_t>(size_));
  read.resize(static_cast<std::size_t>(size_));
  std::size_t done = 0;
  for (;;) {
    const bool full = done == read.size();
    // A full buffer is grown only when a probe finds more: the size told at opening is usually
    // the whole file.
    char probe = 0;
    char* into = full ? &probe : read.data() + done;
    const ssize_t got = ::pread(fd_, into, full ? 1 : read.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = ReadFailure(fileName_, errno);
      return false;
    }
    if (got == 0) break;
    if (full) {
      if (done >= maxBytes_) {
        error = TooLarge(fileName_, maxBytes_);
        return false;
      }
      const std::uint64_t grown = std::max<std::uint64_t>(2 * read.size(), 65536);
      read.resize(static_cast<std::size_t>(std::min(maxBytes_, grown)));
      read[done] = probe;
    }
    done += static_cast<std::size_t>(got);
  }
  read.resize(done);
  bytes = std::move(read);
  return true;
}

bool ReadFileBounded(const std::string& fileName, std::uint64_t maxBytes, std::string& bytes, std::string& error) {
  BoundedFile file;
  return file.Open(fileName, maxBytes, error) && file.ReadAll(bytes, error);
}

}  // namespace pelvanor
