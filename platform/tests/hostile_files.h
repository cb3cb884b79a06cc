#pragma once
// Files that a reader of outside input must refuse without hanging, crashing or touching what it
// reads into: a folder, a FIFO with no writer, an empty file, a file beyond the reader's size
// bound (sparse, so it costs no disk) and a file whose read fails with an I/O error.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/temp_folder.h"

struct HostileFile {
  std::string kind;
  std::string path;
};

// The hostile files, made in folder; oversize is the size of the file beyond the bound.
inline std::vector<HostileFile> HostileFiles(const TempFolder& folder, std::uint64_t oversize) {
  std::filesystem::create_directory(folder.Path() / "a-folder.txt");
  ::mkfifo(folder.File("a-fifo.txt").c_str(), 0600);
  std::ofstream(folder.File("empty.txt"));
  std::ofstream(folder.File("oversized.txt"));
  std::filesystem::resize_file(folder.File("oversized.txt"), oversize);
  // Reading a process's own memory at address 0 fails with EIO; the file claims size 0.
  return {{"folder", folder.File("a-folder.txt")},
          {"fifo", folder.File("a-fifo.txt")},
          {"empty", folder.File("empty.txt")},
          {"oversized", folder.File("oversized.txt")},
          {"io error", "/proc/self/mem"}};
}
