#pragma once
// The XY node mesh widened by padding rows far outside the survey, so that the model's outer
// cells act as an infinite continuation of the ground. Pure functions; thread-safe.

#include <string>

#include "numerics/arrays.h"

namespace pelvanor::mesh {

// Distance of the n-th padding row from the edge: the sum over k = 1..n of w0 q^k with
// q = growth^1.1; 0 for n <= 0.
double PaddingWidthSum(int n, double w0, double growth);

// Width of the first padding row: obsSettings[17] (the horizontal infinity of the model
// borders, metres) when the vector holds it and 1 < it < 1e6; otherwise the distance between
// the first node [0][0] and the last node [last][last] of mesh.
double FirstPaddingWidth(const ararofcomplexM& mesh, const arofdoubleM& obsSettings);

// Builds `padded`, (nI + 2P) x (nJ + 2P) nodes, from `mesh` (nI x nJ nodes, x in re, y in im,
// rectangular) with P padding rows on each side. Works in the frame of the basic directions
// (tenths of a degree): each padding row lies PaddingWidthSum(n) beyond the edge along the
// mean outward direction, blending from the edge node's across-edge coordinate to the straight
// robust-mean edge line, so the outermost row is straight. Inner nodes are the input nodes
// passed through the frame and back.
// Returns false with error set, padded unchanged, when P < 0, the mesh has fewer than two rows
// in either index or is not rectangular, the basic directions are parallel, or the mesh
// collapses (a row or column of coincident nodes, or a first width that is not positive).
bool BuildPaddedXYMesh(int P, double growth, const ararofcomplexM& mesh, int basicDirection1,
                       int basicDirection2, const arofdoubleM& obsSettings, ararofcomplexM& padded,
                       std::string& error);

}  // namespace pelvanor::mesh
