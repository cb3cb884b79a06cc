#pragma once
// EMF metafiles written record by record, for the metafile reader's tests and the hostile-files
// bench: a red rectangle on 200 x 100 device pixels, and the same with many rectangles (1 M
// rectangles make a file of 24 MB).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pelvanor::cad::test {

class EmfWriter {
public:
  std::vector<std::uint8_t> bytes;

  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Rect(int l, int t, int r, int b) {
    for (int v : {l, t, r, b}) U32(static_cast<std::uint32_t>(v));
  }
  void Patch(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

// 200 x 100 device pixels: header, a red solid brush, the rectangle 50..150 x 25..75, then
// rectangles - 1 more of 10 x 10 pixels spread over the picture, and the end of file.
inline std::vector<std::uint8_t> RedRectanglesMetafile(std::uint32_t rectangles = 1) {
  EmfWriter w;
  w.bytes.reserve(std::size_t{24} * rectangles + 256);
  w.U32(1);    // EMR_HEADER
  w.U32(108);
  w.Rect(0, 0, 199, 99);       // bounds, device pixels
  w.Rect(0, 0, 5291, 2645);    // frame, 0.01 mm at 96 dpi
  w.U32(0x464D4520);           // " EMF"
  w.U32(0x10000);
  const std::size_t sizeAt = w.bytes.size();
  w.U32(0);                    // file size, patched below
  w.U32(4 + rectangles);       // records
  w.U16(2);                    // handles
  w.U16(0);
  w.U32(0);                    // description
  w.U32(0);
  w.U32(0);                    // palette entries
  w.U32(1024); w.U32(768);     // device size, pixels
  w.U32(271); w.U32(203);      // device size, millimetres
  w.U32(0); w.U32(0); w.U32(0);  // pixel format, OpenGL
  w.U32(270933); w.U32(203200);  // device size, micrometres
  w.U32(39);   // EMR_CREATEBRUSHINDIRECT
  w.U32(24);
  w.U32(1);    // handle
  w.U32(0);    // BS_SOLID
  w.U32(0x000000FF);  // red as 0x00BBGGRR
  w.U32(0);
  w.U32(37);   // EMR_SELECTOBJECT
  w.U32(12);
  w.U32(1);
  for (std::uint32_t k = 0; k < rectangles; ++k) {
    w.U32(43);   // EMR_RECTANGLE
    w.U32(24);
    const int x = k == 0 ? 50 : static_cast<int>(k % 190), y = k == 0 ? 25 : static_cast<int>(k / 190 % 90);
    w.Rect(x, y, k == 0 ? 150 : x + 10, k == 0 ? 75 : y + 10);
  }
  w.U32(14);   // EMR_EOF
  w.U32(20);
  w.U32(0);
  w.U32(16);
  w.U32(20);
  w.Patch(sizeAt, static_cast<std::uint32_t>(w.bytes.size()));
  return w.bytes;
}

// The metafile's bytes as the file at path; returns path.
inline std::string WriteMetafile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

}  // namespace pelvanor::cad::test
