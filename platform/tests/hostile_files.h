#pragma once
// Files that a reader of outside input must refuse without hanging, crashing or touching what it
// reads into: a folder, a FIFO with no writer, an empty file, a file beyond the reader's size
// bound (sparse, so it costs no disk) and a file whose read fails with an I/O error; picture
// headers that declare any size in a few bytes; and a large file of bare line ends, to be read
// under RunUnderLimits (memory_limited_child.h), so that a reader that splits it into a string per
// line fails there instead of taking the machine's memory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/memory_limited_child.h"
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
  // Reading a process's own memory at address 0 fails with EIO; the file claims size 0. A link
  // gives it a name with the extension a reader looks for.
  std::filesystem::create_symlink("/proc/self/mem", folder.Path() / "io-error.txt");
  return {{"folder", folder.File("a-folder.txt")},
          {"fifo", folder.File("a-fifo.txt")},
          {"empty", folder.File("empty.txt")},
          {"oversized", folder.File("oversized.txt")},
          {"io error", folder.File("io-error.txt")}};
}

// Size of the file of bare line ends, and how far a child reading it may grow its address space
// (a reader holds the file's text and little more) and how long it may take.
inline constexpr std::uint64_t kLineEndsBytes = std::uint64_t{200} << 20;
inline constexpr std::size_t kLineEndsGrowthBytes = 3 * kLineEndsBytes / 2;
inline constexpr unsigned kLineEndsSeconds = 60;

// A file of count copies of line (its line end included) named name in folder; its path.
inline std::string RepeatedLineFile(const TempFolder& folder, const std::string& name, const std::string& line,
                                    std::uint64_t count) {
  const std::string path = folder.File(name);
  std::ofstream out(path, std::ios::binary);
  std::string block;
  for (std::size_t k = 0; k < (std::size_t{1} << 20) / line.size(); ++k) block += line;
  const std::uint64_t perBlock = block.size() / line.size();
  for (std::uint64_t left = count; left > 0;) {
    const std::uint64_t n = std::min(left, perBlock);
    out.write(block.data(), static_cast<std::streamsize>(n * line.size()));
    left -= n;
  }
  return path;
}

// A file of bytes "\n" named name in folder; its path.
inline std::string LineEndsFile(const TempFolder& folder, const std::string& name, std::uint64_t bytes) {
  return RepeatedLineFile(folder, name, "\n", bytes);
}

// How far a reader's address space may grow: eight times the bytes it reads and 64 MB, besides
// what it decodes.
inline std::size_t ReaderGrowthBytes(std::uint64_t fileBytes) { return 8 * fileBytes + (std::size_t{64} << 20); }

// The same for a reader of a picture of pixels pixels: besides, one decoded copy of 32-bit pixels.
inline std::size_t PictureReaderGrowthBytes(std::uint64_t fileBytes, std::uint64_t pixels) {
  return ReaderGrowthBytes(fileBytes) + 4 * pixels;
}

struct LargeTextFile {
  std::string kind;
  std::string path;
  std::uint64_t bytes;
};

// The large texts a line reader reads or refuses within ReaderGrowthBytes and kLineEndsSeconds:
// lines bare line ends, lines rows of "1 2 3" and one line of 50 MB ("1 1 1 ...").
inline std::vector<LargeTextFile> LargeTextFiles(const TempFolder& folder, std::uint64_t lines) {
  const std::uint64_t longLine = std::uint64_t{50} << 20;
  return {{"line ends", LineEndsFile(folder, "line-ends.txt", lines), lines},
          {"rows of 1 2 3", RepeatedLineFile(folder, "rows.txt", "1 2 3\n", lines), 6 * lines},
          {"one long line", RepeatedLineFile(folder, "long-line.txt", "1 ", longLine / 2), longLine}};
}

// A PNG of width x height, RGB of bitDepth bits a sample, whose pixel data is an empty zlib
// stream: the header readers take it, the pixels are missing.
inline std::string PngHeader(std::uint32_t width, std::uint32_t height, char bitDepth = 8) {
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto chunk = [&be32](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(~crc);
  };
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", be32(width) + be32(height) + std::string{bitDepth, 2, 0, 0, 0}) +
         chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

// A BMP header of width x height at 24 bits per pixel, without pixels.
inline std::string BmpHeader(std::int32_t width, std::int32_t height) {
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  return "BM" + le32(54) + le32(0) + le32(54) + le32(40) + le32(static_cast<std::uint32_t>(width)) +
         le32(static_cast<std::uint32_t>(height)) + std::string{1, 0, 24, 0} + le32(0) + le32(0) + le32(2835) +
         le32(2835) + le32(0) + le32(0);
}
