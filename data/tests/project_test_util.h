#pragma once
// A project state with every kind of record filled, for the project file tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Every record of the zlib stream compressed as ZippedRecords hands them out; false with error set
// when it refuses the stream.
bool InflateAll(std::string_view compressed, std::uint64_t maxInflatedBytes, std::vector<double>& records,
                std::string& error);

}  // namespace pelvanor::data::test
