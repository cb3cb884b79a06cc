#pragma once
// A project state with every kind of record filled, for the project file tests.

#include "data/project_file.h"

namespace pelvanor::data::test {

struct ProjectFixture {
  DataState Data;
  model::ModelState Model;
  mesh::MeshState Mesh;
  ProjectExtras Extras;
  ProjectRefs Refs() { return {Data, Model, Mesh, Extras}; }
};

// Both fields with derivative values, survey lines, a 3 x 2 x 2 cell model with limits, its
// nodes and mesh, stored slots, view strings, backgrounds and a borehole; odd values everywhere
// so that a swapped or dropped record shows.
void FillRichProject(ProjectFixture& p);

// Value-equality of the stored parts of two projects, one EXPECT per part.
void ExpectSameProject(ProjectFixture& a, ProjectFixture& b);

}  // namespace pelvanor::data::test
