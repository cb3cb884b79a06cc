#pragma once
// The mesh constructor's state: the station list, the topography points and the two
// triangulations, with the names the mesh code uses for them. Owned by the application and
// passed by reference; not thread-safe (GUI thread only).

#include "mesh/delaunay.h"
#include "mesh/mesh_station.h"
#include "numerics/arrays.h"

namespace pelvanor::mesh {

struct MeshState {
  // Stations of the survey (observation points of both fields plus external points).
  adatump MeshStations;

  // Topography points in file order: x, y, z = minus the elevation, value 0, integer 0.
  aroffloat3dM TopoPoints;

  // Cached point set of the radial-basis node heights (empty: build afresh). Each point: x, y
  // scaled by 100 and shifted, z the stored height, value its weight, integer 0 for a data
  // point and 1 or 2 for a border point. The scalars below belong to the cache.
  aroffloat3dM KrigingPoints;
  double KrigingMinX = 0;        // scaled minimum x
  double KrigingMinY = 0;        // scaled minimum y
  double KrigingMeanHeight = 0;  // mean height of the data points
  double KrigingMinHeight = 0;   // smallest height of the source points
  double KrigingMaxHeight = 0;   // largest height of the source points

  // Triangulation of the stations that carry a height. Vertex count is the next free vertex
  // number (vertices + 1); StationVertexIndex[k - 1] is the MeshStations index of vertex k.
  arver StationVertices;
  int StationVertexCount = 1;
  bool StationVerticesChanged = false;
  arofintM StationVertexIndex;
  artr StationTriangles;
  int StationTriangleCount = 0;

  // Triangulation of the height points of the node-height interpolation.
  arver TopoVertices;
  int TopoVertexCount = 1;
  bool TopoVerticesChanged = false;
  artr TopoTriangles;
  int TopoTriangleCount = 0;

  // sin and cos of the directions 0 .. 180.9 degrees in tenths of a degree (re = sin, im = cos);
  // built by the first survey analysis.
  arofcomplexM TrigTable;

  // Station weight gathered at each node of the last trial division pair of the survey
  // analysis, [nU + 1][nV + 1].
  ararofdoubleM DivisionCountGrid;

  // --- The built mesh ---
  // Basic directions of the mesh in tenths of a degree, counter-clockwise from the x axis.
  int BasicDirection1 = 0;
  int BasicDirection2 = 0;
  // Set while the constructor's options are fresh; cleared at the end of every XY mesh build.
  bool MeshFirstBuild = true;
  // Degrees by which the stations' working coordinates are turned (proposed on a first build).
  double SurveyRotation = 0;
  // XY node mesh [i][j] in working coordinates (re = x, im = y).
  ararofcomplexM MeshNodesXY;
  // Copy of MeshNodesXY taken after each rebuild (and by "Undo rotation").
  ararofcomplexM MeshNodesXYCopy;
  // Depths of the node rows, DepthList[0] = 0, and the node depths [i][j][k] over MeshNodesXY.
  arofdoubleM DepthList;
  arararofdoubleM NodeDepths;
  // "Topo coeff" as last read by a node-depth build.
  double TopoCoeff = 1.0;
  // The padded 3D node mesh the engine receives, [i][j][k].
  arararoffloat3dM NodeMesh3D;
  // The mesh settings vector of the last rebuild or "Apply and close", and the defaults.
  arofdoubleM MeshSettings;
  arofdoubleM DefaultMeshSettings;
};

}  // namespace pelvanor::mesh
