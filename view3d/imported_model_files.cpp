#include "view3d/imported_model_files.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor {
namespace {

// Caps the count read as a double before it is used to size the layer vector.
constexpr int kMaxLayers = 10000;

arofdoubleM Numbers(std::string_view line) {
  arofdoubleM values;
  SplitNumbers(line, 0, values);
  return values;
}

// The parameter lines of a block, tested in this order; the next line is read after each match.
struct SlotName {
  const char* name;
  int slot;
};
// Each entry is matched once, in order, against the current line, and the line advances only on a
// match. The parameter lines must therefore come in this order: "rho" then "mag" works, while
// "mag" then "rho" loses "rho". When both "vel" and "vp" are present, "vp" overwrites slot 4.
constexpr SlotName kParameterLines[] = {{"rho", 0}, {"eta", 1}, {"mag", 2}, {"grav", 3},
                                        {"vel", 4}, {"vp", 4},  {"vs", 5}};

// The match is a substring search, so any line containing one of the names counts as a parameter
// line.
bool IsParameterLine(std::string_view line) {
  return std::any_of(std::begin(kParameterLines), std::end(kParameterLines),
                     [line](const SlotName& p) { return line.find(p.name) != std::string_view::npos; });
}

// Reads the block that starts at line l into layer; returns the line after it, or nothing with why
// set when the block lacks its depth line, holds fewer depths than x positions or has no parameter
// line (what a file cut inside it, or without one of its lines, leaves).
std::optional<std::size_t> ReadLayerBlock(const TextLines& lines, std::size_t l, views2d::layer& layer,
                                          std::array<std::string, 6>& names, std::string& why) {
  // The depth line must exist and must not itself look like a parameter line.
  if (l + 1 >= lines.size() || IsParameterLine(lines[l + 1])) {
    why = "lacks its depth line";
    return std::nullopt;
  }
  const arofdoubleM xs = Numbers(lines[l]), zs = Numbers(lines[l + 1]);
  // Extra depths are ignored, fewer are refused; l + 2 is the 1-based number of the depth line.
  if (zs.size() < xs.size()) {
    why = "has " + std::to_string(zs.size()) + " depths for " + std::to_string(xs.size()) + " x positions (line " +
          std::to_string(l + 2) + ")";
    return std::nullopt;
  }
  l += 2;
  int parameterLines = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) layer.Boundary.push_back({xs[i], zs[i]});
  layer.BoundaryFlags.assign(layer.Boundary.size(), false);
  for (const SlotName& p : kParameterLines) {
    if (l >= lines.size() || lines[l].find(p.name) == std::string_view::npos) continue;
    auto& values = layer.Values[static_cast<std::size_t>(p.slot)];
    values = Numbers(lines[l]);
    layer.Fixed[static_cast<std::size_t>(p.slot)].assign(values.size(), false);
    // Number is overwritten by each parameter line read, so the last one's count stays.
    layer.Number = static_cast<int32_t>(values.size());
    names[static_cast<std::size_t>(p.slot)] = p.name;
    ++l, ++parameterLines;
  }
  if (parameterLines == 0) {
    why = "lacks its parameter lines";
    return std::nullopt;
  }
  while (l < lines.size() && lines[l].find("bound") == std::string_view::npos) ++l;
  // If no later line holds "bound", l ends at lines.size() and the return is one past it. The
  // caller's next layer then fails with "file ends", and a last layer is accepted.
  return l + 1;  // past the next block's header
}

bool HasMarker(std::string_view line) {
  constexpr std::string_view kMarker = "pelvanorlay";
  // Only the file's character is lowered; the marker is already lower case, so "PelvanorLay"
  // matches.
  const auto sameLetter = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
  return std::search(line.begin(), line.end(), kMarker.begin(), kMarker.end(), sameLetter) != line.end();
}

}  // namespace

bool ReadLayFile(const std::string& fileName, LayModel& model, std::string& error) {
  TextLines lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  const auto refuse = [&](const std::string& why) {
    error = fileName + ": " + why + ".";
    return false;
  };
  if (lines.empty() || !HasMarker(lines[0])) return refuse("line 1 lacks the \"pelvanorlay\" marker of a layered model");
  const arofdoubleM count = lines.size() > 3 ? Numbers(lines[3]) : arofdoubleM{};
  const arofdoubleM extent = lines.size() > 4 ? Numbers(lines[4]) : arofdoubleM{};
  if (extent.size() < 4)
    return refuse("line 5 holds " + std::to_string(extent.size()) +
                  " numbers instead of four (two ignored, the model's bottom and its elevation shift)");
  const double layers = count.empty() ? 0 : count[0];
  // The negated form also refuses NaN; a fractional count such as 2.7 is truncated to 2 by the
  // cast below.
  if (!(layers >= 0 && layers <= kMaxLayers))
    return refuse("the layer count is not a number from 0 to " + std::to_string(kMaxLayers));
  LayModel read;
  read.Bottom = extent[2];
  read.Shift = extent[3];
  read.Layers.resize(static_cast<std::size_t>(layers));
  const std::string of = " of " + std::to_string(read.Layers.size());
  std::size_t l = 6;
  for (std::size_t k = 0; k < read.Layers.size(); ++k) {
    if (l >= lines.size()) return refuse("the file ends before layer " + std::to_string(k + 1) + of);
    std::string why;
    const std::optional<std::size_t> next = ReadLayerBlock(lines, l, read.Layers[k], read.SlotNames, why);
    if (!next) return refuse("layer " + std::to_string(k + 1) + of + " " + why + " (the file may be cut short)");
    l = *next;
  }
  // On any refusal above, the caller's model is left untouched.
  model = std::move(read);
  return true;
}

bool ReadXyzvPoints(const std::string& fileName, aroffloat3dM& points, std::string& error) {
  TextLines lines;
  if (!ReadTextLines(fileName, lines, error)) return false;
  aroffloat3dM read;
  arofdoubleM v;
  for (std::string_view line : lines) {
    SplitNumbers(line, 0, v, 4);
    // Lines with other number counts are skipped silently.
    if (v.size() == 4) read.push_back(float3d{v[0], v[1], v[2], v[3], 0});
  }
  points = std::move(read);
  // A readable file with no matching line still succeeds, with an empty point list.
  return true;
}

}  // namespace pelvanor
