/*
 * Loads and saves plan points with heights, and checks each height against its neighbours. Heights
 * are kept as depths: reading negates the third column into z, and writing negates z back.
 * CheckTopography works on TopoPoints, or on the station heights when there are fewer than two
 * topography points. It copies them into one flat HeightPoint list in the same order, so index i
 * leads back to its source for the repair. WeightedMean runs twice: first over every valid height,
 * then over the unflagged ones only.
 */
#include "mesh/topography_points.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

#include "numerics/exponent_text.h"
#include "numerics/file_replace.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::mesh {

namespace {

// A height point of the check: plan position and stored height.
struct HeightPoint {
  double x, y, h;
};

// Weighted mean of the heights of the points j != i with use(j) and d2 > 0.01, weights 1 / d2;
// MissingValue when the weight sum is 0.
template <typename Use>
double WeightedMean(const std::vector<HeightPoint>& p, std::size_t i, Use use) {
  // Inverse-square weighting. For example, a neighbour at distance 1 (d2 = 1) with height 10 and
  // one at distance 2 (d2 = 4) with height 20 give (10 + 5) / (1 + 0.25) = 12.
  double sum = 0, weights = 0;
  for (std::size_t j = 0; j < p.size(); ++j) {
    if (j == i || !use(j)) continue;
    const double d2 = (p[i].x - p[j].x) * (p[i].x - p[j].x) + (p[i].y - p[j].y) * (p[i].y - p[j].y);
    // A point within 0.1 of point i is skipped, so a coincident point can neither outweigh the
    // rest nor divide by zero.
    if (d2 <= 0.01) continue;
    sum += p[j].h / d2;
    weights += 1 / d2;
  }
  return weights == 0 ? MissingValue : sum / weights;
}

}  // namespace

bool ReadTopography(MeshState& state, const std::string& fileName, std::string& error) {
  TextLines lines;
  if (!ReadTextLines(fileName, lines, error, kDataFileBound)) return false;
  aroffloat3dM points;
  std::set<std::pair<double, double>> seen;
  arofdoubleM values;
  for (const std::string_view line : lines) {
    SplitNumbers(line, 0, values, 3);
    if (values.size() < 3) continue;
    // Duplicates are found by exact equality of the parsed x and y, so the first line for a plan
    // position wins and later ones are dropped.
    if (!seen.insert({values[0], values[1]}).second) continue;
    // The elevation is stored negated as a depth, and the two trailing fields are set to 0.
    points.push_back(float3d{values[0], values[1], -values[2], 0, 0});
  }
  // A file without a single point is not topography: the points held stay.
  if (points.empty()) {
    error = fileName + " holds no topography point (a line of x, y and elevation).";
    return false;
  }
  // The state changes only after a parse that found points, so a failed read keeps the previous
  // points; kriging points built from the old points are dropped.
  state.TopoPoints = std::move(points);
  state.KrigingPoints.clear();
  return true;
}

bool WriteTopography(const MeshState& state, const std::string& fileName, std::string& error) {
  std::string text;
  auto addLine = [&text](double x, double y, double elevation) {
    text += FormatExponent23(x) + " " + FormatExponent23(y) + " " + FormatExponent23(elevation) +
            "\r\n";
  };
  // The source is chosen as in CheckTopography: at least two topography points, else the heights
  // of the stations that have one, at their working positions wx, wy.
  if (state.TopoPoints.size() >= 2) {
    for (const float3d& p : state.TopoPoints) addLine(p.x, p.y, -p.z);
  } else {
    for (const MeshStation& s : state.MeshStations)
      if (!IsMissing(s.z)) addLine(s.wx, s.wy, -s.z);
  }
  return WriteFileAtomically(fileName, text, error);
}

int CheckTopography(MeshState& state, const AskYesNo& ask) {
  const bool onTopography = state.TopoPoints.size() >= 2;
  std::vector<HeightPoint> p;
  if (onTopography) {
    for (const float3d& t : state.TopoPoints) p.push_back({t.x, t.y, t.z});
  } else {
    for (const MeshStation& s : state.MeshStations) p.push_back({s.x, s.y, s.z});
  }
  auto valid = [&p](std::size_t j) { return !IsMissing(p[j].h); };

  std::vector<double> estimate(p.size(), MissingValue);
  double deviationSum = 0;
  int estimated = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!valid(i)) continue;
    estimate[i] = WeightedMean(p, i, valid);
    if (IsMissing(estimate[i])) continue;
    deviationSum += std::fabs(estimate[i] - p[i].h);
    ++estimated;
  }
  // With nothing to compare (no valid height, or no neighbour farther than 0.1), nothing is
  // flagged and 0 is returned.
  if (estimated == 0) return 0;
  const double meanDeviation = deviationSum / estimated;
  std::vector<bool> suspicious(p.size(), false);
  int count = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // A worked threshold: deviations of 1 at nine points and 30 at one give a mean of 3.9 and a
    // limit of 23.4, so only the last point is flagged.
    if (!IsMissing(estimate[i]) && std::fabs(estimate[i] - p[i].h) > 6 * meanDeviation) {
      suspicious[i] = true;
      ++count;
    }
  }
  // On No, the count is still returned and no height changes.
  if (count == 0 || !ask(std::to_string(count) + " topography points seems wrong, fix them? "))
    return count;

  auto trusted = [&](std::size_t j) { return valid(j) && !suspicious[j]; };
  std::vector<double> repaired(p.size(), MissingValue);
  // Replacements use only valid, unflagged heights, so one bad height cannot pull another's
  // replacement; a flagged point with no such neighbour gets MissingValue.
  for (std::size_t i = 0; i < p.size(); ++i)
    if (suspicious[i]) repaired[i] = WeightedMean(p, i, trusted);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!suspicious[i]) continue;
    // Index i refers to the same container that p was built from, because both loops keep the
    // source order.
    if (onTopography) {
      state.TopoPoints[i].z = repaired[i];
    } else {
      state.MeshStations[i].z = repaired[i];
    }
  }
  return count;
}

}  // namespace pelvanor::mesh
