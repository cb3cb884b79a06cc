#pragma once
// What the mesh constructor window works on in its tests: stations of 6 lines 100 m apart, 10
// stations 50 m apart, on flat ground (z = -10), and the window's context over them.

#include <string>

#include "mesh/station_triangulation.h"
#include "mesh/ui/mesh_form.h"

struct MeshFormFixture {
  pelvanor::mesh::MeshState state;
  pelvanor::mesh::MeshOptions options;
  pelvanor::LDLState solver;
  pelvanor::arofdoubleM obsSettings;
  double undo = 0;
  bool closeAllowed = false;
  int applied = 0;
  MeshFormFixture() {
    for (int l = 0; l < 6; ++l)
      for (int k = 0; k < 10; ++k) {
        pelvanor::mesh::MeshStation s;
        s.x = s.wx = 50.0 * k;
        s.y = s.wy = 100.0 * l;
        s.z = -10;
        state.MeshStations.push_back(s);
      }
    pelvanor::mesh::TriangulateStations(state);
  }
  Tmshfrm::Context Context() {
    Tmshfrm::Context c;
    c.State = &state, c.Options = &options, c.Solver = &solver, c.ObsSettings = &obsSettings;
    c.SurveyRotationUndo = &undo, c.MeshCloseAllowed = &closeAllowed;
    c.OnMeshApplied = [this] { ++applied; };
    c.Ask = [](const std::string&) { return false; };
    return c;
  }
};
