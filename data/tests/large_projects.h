#pragma once
// Projects for the project reader's memory tests and the hostile-files bench: gravity points each on
// a survey line of its own, which the program's zipped save compresses far better than eight to
// one, and the records of a new project around the count of one of its arrays, to put a count there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/project_file.h"

namespace pelvanor::data::test {

// count gravity points 10 m apart in rows of 1000, each on a survey line of its own as the line
// editor stores it: the point its one station at distance 0, its place twice as the line's
// polyline, its number from 1 as its name; and the lines' numbers and names as the main window
// keeps them.
inline void PutPointsOnLinesOfTheirOwn(std::size_t count, DataState& data, ProjectExtras& extras) {
  tdata& points = data.ObsPoints[kGravityField];
  std::vector<tlines3d>& lines = extras.SurveyLineSets[kGravityField];
  for (std::size_t i = 0; i < count; ++i) {
    const auto number = static_cast<std::int32_t>(i);
    obspoint p = NewObsPoint(400000 + 10.0 * static_cast<double>(i % 1000), 5500000 + 10.0 * static_cast<double>(i / 1000));
    p.SetLineNumber(number);
    points.push_back(p);
    tlines3d line;
    line.Stations = {number};
    line.Distances = {0};
    line.Polyline = {{p[kSlotX], p[kSlotY]}, {p[kSlotX], p[kSlotY]}};
    line.Name = std::to_string(i + 1);
    line.Number = number;
    lines.push_back(line);
    extras.Window.LineNumbers[kGravityField].push_back(number);
    extras.Window.LineNames[kGravityField].push_back(line.Name);
  }
}

// The bytes of a new project before and after the count of the array that mark gives one element.
struct AroundCount {
  std::string before, after;
};
inline AroundCount RecordsAroundCount(const std::function<void(const ProjectRefs&)>& mark) {
  DataState data;
  model::ModelState model;
  mesh::MeshState mesh;
  ProjectExtras extras;
  const ProjectRefs project{data, model, mesh, extras};
  const std::vector<double> plain = EncodeProject(project, false);
  mark(project);
  const std::vector<double> marked = EncodeProject(project, false);
  const auto at = static_cast<std::size_t>(std::mismatch(plain.begin(), plain.end(), marked.begin()).first - plain.begin());
  return {ProjectBytes({plain.data(), at}), ProjectBytes({plain.data() + at + 1, plain.size() - at - 1})};
}

}  // namespace pelvanor::data::test
