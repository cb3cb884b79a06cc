#pragma once
// Opening an outside file for reading so that it cannot hang, exhaust memory or crash the reader:
// only regular files are opened (a folder, FIFO, socket or device is refused before it could
// block), the size is bounded per format, and every I/O error becomes an error message.
// GUI-free; an object is used by one thread at a time.

#include <cstdint>
#include <string>

namespace pelvanor {

// Size bounds of the outside formats, in bytes. A reader picks the one for its format; the
// bound is named in the error message of a file beyond it.
inline constexpr std::uint64_t kMegabyte = 1u << 20;
inline constexpr std::uint64_t kSmallTextBound = 16 * kMegabyte;   // palettes, level and setting files
inline constexpr std::uint64_t kDataFileBound = 512 * kMegabyte;   // data tables, models, projects, logs
inline constexpr std::uint64_t kPictureFileBound = 256 * kMegabyte;  // pictures and metafiles

// An open regular file of at most a given size, closed when the object goes.
class BoundedFile {
 public:
  BoundedFile() = default;
  BoundedFile(const BoundedFile&) = delete;
  BoundedFile& operator=(const BoundedFile&) = delete;
  ~BoundedFile();

  // Opens fileName for reading. False with error set, and nothing open, when the file is
  // missing or unreadable ("Cannot open <file>"), not a regular file ("Cannot open <file>: not a
  // regular file") or larger than maxBytes ("Cannot read <file>: larger than <n> MB").
  // A symbolic link to a regular file is followed.
  bool Open(const std::string& fileName, std::uint64_t maxBytes, std::string& error);
  // The size the file had when opened.
  std::uint64_t Size() const { return size_; }
  // Reads exactly n bytes at offset into out. False with error set when the file ends before
  // ("Cannot read <file>: it ends at byte <m>") or a read fails ("Cannot read <file>: <reason>").
  bool ReadAt(std::uint64_t offset, void* out, std::size_t n, std::string& error);
  // Reads the whole file, up to its end, into bytes. The size is checked again while reading, so
  // files whose size the system does not report (as under /proc) stay bounded too.
  bool ReadAll(std::string& bytes, std::string& error);

 private:
  std::string fileName_;
  std::uint64_t maxBytes_ = 0, size_ = 0;
  int fd_ = -1;
};

// The whole content of fileName, bounded by maxBytes; BoundedFile's errors. bytes is unchanged
// on failure.
bool ReadFileBounded(const std::string& fileName, std::uint64_t maxBytes, std::string& bytes, std::string& error);

}  // namespace pelvanor
