#include "view3d/imported_model_files.h"

#include <algorithm>
#include <vector>

#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor {
namespace {

constexpr int kMaxLayers = 10000;

arofdoubleM Numbers(const std::string& line) {
  arofdoubleM values;
  SplitNumbers(line, 0, values);
  return values;
}

// The parameter lines of a block, tested in this order; the next line is read after each match.
struct SlotName {
  const char* name;
  int slot;
};
constexpr SlotName kParameterLines[] = {{"rho", 0}, {"eta", 1}, {"mag", 2}, {"grav", 3},
                                        {"vel", 4}, {"vp", 4},  {"vs", 5}};

// Reads the block that starts at line l into layer; returns the line after it, or 0 when the block
// lacks its z line or holds no parameter line (what a file cut inside it leaves).
std::size_t ReadLayerBlock(const std::vector<std::string>& lines, std::size_t l, views2d::layer& layer,
                           std::array<std::string, 6>& names) {
  if (l + 1 >= lines.size()) return 0;
  const arofdoubleM xs = Numbers(lines[l]), zs = Numbers(lines[l + 1]);
  l += 2;
  int parameterLines = 0;
  for (std::size_t i = 0; i < std::min(xs.size(), zs.size()); ++i) layer.Boundary.push_back({xs[i], zs[i]});
  layer.BoundaryFlags.assign(layer.Boundary.size(), false);
  for (const SlotName& p : kParameterLines) {
    if (l >= lines.size() || lines[l].find(p.name) == std::string::npos) continue;
    auto& values = layer.Values[static_cast<std::size_t>(p.slot)];
    values = Numbers(lines[l]);
    layer.Fixed[static_cast<std::size_t>(p.slot)].assign(values.size(), false);
    layer.Number = static_cast<int32_t>(values.size());
    names[static_cast<std::size_t>(p.slot)] = p.name;
    ++l, ++parameterLines;
  }
  if (parameterLines == 0) return 0;
  while (l < lines.size() && lines[l].find("bound") == std::string::npos) ++l;
  return l + 1;  // past the next block's header
}

}  // namespace

bool ReadLayFile(const std::string& fileName, LayModel& model, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  LayModel read;
  std::string marker = lines.empty() ? std::string{} : lines[0];
  std::transform(marker.begin(), marker.end(), marker.begin(), [](unsigned char c) { return std::tolower(c); });
  const arofdoubleM count = lines.size() > 3 ? Numbers(lines[3]) : arofdoubleM{};
  const arofdoubleM extent = lines.size() > 4 ? Numbers(lines[4]) : arofdoubleM{};
  if (marker.find("pelvanorlay") == std::string::npos || extent.size() < 4) {
    model = LayModel{};
    return true;
  }
  const double layers = count.empty() ? 0 : count[0];
  if (!(layers >= 0 && layers <= kMaxLayers)) {
    error = fileName + ": the layer count is not a number from 0 to " + std::to_string(kMaxLayers) + ".";
    return false;
  }
  read.Bottom = extent[2];
  read.Shift = extent[3];
  read.Layers.resize(static_cast<std::size_t>(layers));
  std::size_t l = 6;
  for (std::size_t k = 0; k < read.Layers.size(); ++k) {
    if (l >= lines.size()) {
      error = fileName + ": the file ends before layer " + std::to_string(k + 1) + " of " +
              std::to_string(read.Layers.size()) + ".";
      return false;
    }
    l = ReadLayerBlock(lines, l, read.Layers[k], read.SlotNames);
    if (l == 0) {
      error = fileName + ": layer " + std::to_string(k + 1) + " of " + std::to_string(read.Layers.size()) +
              " lacks its z line or its parameter lines (the file may be cut short).";
      return false;
    }
  }
  model = std::move(read);
  return true;
}

bool ReadXyzvPoints(const std::string& fileName, aroffloat3dM& points, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  aroffloat3dM read;
  for (const std::string& line : lines) {
    const arofdoubleM v = Numbers(line);
    if (v.size() >= 4) read.push_back(float3d{v[0], v[1], v[2], v[3], 0});
  }
  points = std::move(read);
  return true;
}

}  // namespace pelvanor
