#pragma once
// Files that a reader of outside input must refuse without hanging, crashing or touching what it
// reads into: a folder, a FIFO with no writer, an empty file, a file beyond the reader's size
// bound (sparse, so it costs no disk) and a file whose read fails with an I/O error; picture
// headers that declare any size in a few bytes, and pictures of one colour that are small files at
// any size; and a large file of bare line ends, to be read
// under RunUnderLimits (memory_limited_child.h), so that a reader that splits it into a string per
// line fails there instead of taking the machine's memory.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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

// Big-endian bytes of v, as PNG stores its numbers.
inline std::string PngBigEndian32(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// A PNG chunk: length, type, data and the CRC of type and data.
inline std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : body) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return PngBigEndian32(static_cast<std::uint32_t>(data.size())) + body + PngBigEndian32(~crc);
}

// A PNG of width x height, RGB of bitDepth bits a sample, whose pixel data is an empty zlib
// stream: the header readers take it, the pixels are missing.
inline std::string PngHeader(std::uint32_t width, std::uint32_t height, char bitDepth = 8) {
  return "\x89PNG\r\n\x1a\n" +
         PngChunk("IHDR", PngBigEndian32(width) + PngBigEndian32(height) + std::string{bitDepth, 2, 0, 0, 0}) +
         PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", "");
}

// A PNG of side x side pixels of one colour, 8 bits a sample: pixel holds its 1 (grey), 2 (grey
// and alpha), 3 (RGB) or 4 (RGBA) samples. The first row states the pixel once (each pixel repeats
// its left neighbour), every other row repeats the row above; such a row is deflated once and its
// bytes repeated, so a picture at the pixel bound takes a few hundred kB and little time to make.
inline std::string OneColourPng(std::uint32_t side, const std::string& pixel) {
  const char colourType[] = {0, 0, 4, 2, 6};
  const std::size_t rowBytes = 1 + pixel.size() * side;
  std::string first(rowBytes, '\0'), below(rowBytes, '\0');
  first[0] = 1;  // filter "sub"
  first.replace(1, pixel.size(), pixel);
  below[0] = 2;  // filter "up"
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  // A full flush leaves no history behind, so the bytes of the next row decode alone.
  const auto deflated = [&stream](std::string in, int flush) {
    std::string out(deflateBound(&stream, in.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(out.size() - stream.avail_out);
    return out;
  };
  std::string data = deflated(first, Z_FULL_FLUSH);
  const std::string row = deflated(below, Z_FULL_FLUSH);
  std::string end = deflated("", Z_FINISH);
  deflateEnd(&stream);
  uLong adler = adler32(1, reinterpret_cast<const Bytef*>(first.data()), static_cast<uInt>(rowBytes));
  for (std::uint32_t y = 1; y < side; ++y) {
    data += row;
    adler = adler32(adler, reinterpret_cast<const Bytef*>(below.data()), static_cast<uInt>(rowBytes));
  }
  data += end.replace(end.size() - 4, 4, PngBigEndian32(static_cast<std::uint32_t>(adler)));
  return "\x89PNG\r\n\x1a\n" +
         PngChunk("IHDR", PngBigEndian32(side) + PngBigEndian32(side) + std::string{8, colourType[pixel.size()], 0, 0, 0}) +
         PngChunk("IDAT", data) + PngChunk("IEND", "");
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
