#pragma once
// Models made elsewhere that the program shows or builds in: the layered ".lay" file (boundary
// polygons of layers with values per parameter) and the XYZV point table. No Qt.

#include <array>
#include <string>

#include "numerics/arrays.h"
#include "views2d/layer_model.h"

namespace pelvanor {

// The parameter slots of a ".lay" file: 0 "rho", 1 "eta", 2 "mag", 3 "grav", 4 "vel" or "vp",
// 5 "vs". A slot's name is the name its line carried; empty when the file has none.
struct LayModel {
  views2d::alayers Layers;
  std::array<std::string, 6> SlotNames;
  double Bottom = 0;  // model bottom (depth)
  double Shift = 0;   // elevation shift
};

// Reads a ".lay" file. False with error naming the file and why when the file cannot be read, its
// first line lacks the "pelvanorlay" marker, line 5 holds fewer than four numbers, it declares more
// layers than a file can hold or ends before its declared layers, or a layer block lacks its depth
// line, holds fewer depths than x positions or has no parameter line (what a file cut short, or
// without one of its lines, leaves).
bool ReadLayFile(const std::string& fileName, LayModel& model, std::string& error);

// The points of an XYZV table: every line with at least four numbers gives (x, y, z, value) from
// its first four; other lines are skipped. False with error set when the file cannot be read.
bool ReadXyzvPoints(const std::string& fileName, aroffloat3dM& points, std::string& error);

}  // namespace pelvanor
