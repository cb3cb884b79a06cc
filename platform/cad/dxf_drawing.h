#pragma once
// DXF drawings read through dxflib into paths and texts in drawing units, with their extents.
// Lines, polylines (straight segments; bulges are not followed), circles, arcs, points, texts and
// block inserts (position, scale, rotation) are read; other entities are left out. Qt-free.

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanor::cad {

struct DxfPoint {
  double x = 0, y = 0;
};

// A colour as 0xRRGGBB.
using DxfColor = std::uint32_t;

struct DxfPath {
  std::vector<DxfPoint> points;  // one point: a dot
  bool closed = false;
  DxfColor color = 0;
};

struct DxfText {
  DxfPoint position;  // the insertion point, the text's lower left corner
  double height = 0;
  std::string text;
  DxfColor color = 0;
};

// The box the drawing covers, as a CAD kit reports it: Top is the largest y, Bottom the smallest.
struct DxfExtents {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct DxfDrawing {
  std::vector<DxfPath> paths;
  std::vector<DxfText> texts;
  DxfExtents extents;
};

// Reads a DXF file of at most 256 MB. Returns false, leaving drawing unchanged and saying why in
// error (when given), when the file cannot be read, ends without its end-of-file group ("0" and
// "EOF": the file is cut short), holds nothing that is drawn or more than 4 million paths, texts
// and path points (block inserts counted with their contents). The extents,
// in the drawing's own units, are the header's when it holds them ($EXTMIN below and left of
// $EXTMAX, both inside +-1e20); otherwise (a header left unset at +-1e20, or none) they cover
// every path point and text insertion point.
bool ReadDxfDrawing(const std::string& path, DxfDrawing& drawing, std::string* error = nullptr);

}  // namespace pelvanor::cad
