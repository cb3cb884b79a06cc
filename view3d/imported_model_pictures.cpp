/*
 * Turns parsed ".mod2d" and ".lay" content into ImportedSectionPicture records. ReadMod2dPictures
 * converts km units and rewrites the surface elevations as depths below the highest point. It
 * builds one node grid with Mod2dNodeGrid and copies that grid, the cutting line and the shift
 * into each parameter's picture. LayPictures builds a three-row grid under the first layer's
 * polygon and makes one picture per named slot, moving that slot's values into slot 0.
 * ImportedColourBarTitle maps a name to markup.
 */
#include "view3d/imported_model_pictures.h"

#include <algorithm>

#include "model/mod2d_file.h"
#include "model/mod3d_file.h"

namespace pelvanor {
namespace {

// An empty vector gives 0.
double MaxOf(const arofdoubleM& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

void Scale(arofdoubleM& values, double factor) {
  for (double& v : values) v *= factor;
}

}  // namespace

ararofcomplexM Mod2dNodeGrid(const arofdoubleM& X, const arofdoubleM& Z, const arofdoubleM& A, double c) {
  // M2 is the deepest surface point below the highest one, 0 for an empty A.
  const double M2 = MaxOf(A);
  ararofcomplexM nodes(X.size(), arofcomplexM(Z.size()));
  for (std::size_t i = 0; i < X.size(); ++i)
    for (std::size_t j = 0; j < Z.size(); ++j)
      nodes[i][j] = {X[i], model::TopographyFollowingDepth(A[i], M2, c, Z, Z[j])};
  return nodes;
}

bool ReadMod2dPictures(const std::string& fileName, std::vector<ImportedSectionPicture>& pictures, std::string& error) {
  model::Mod2dContent c;
  if (!model::ReadMod2d(fileName, c, error)) return false;
  // Only the exact unit string "km" scales.
  const double factor = c.unit == "km" ? 1000.0 : 1.0;
  Scale(c.xGrid, factor);
  Scale(c.zGrid, factor);
  Scale(c.topoGrid, factor);
  const double s = c.topoShift * factor;
  // The surface elevation g = -s - T; depths are taken below its highest point M1.
  arofdoubleM A(c.topoGrid.size());
  // The very low start lets any elevation replace it.
  double M1 = -1e300;
  for (double t : c.topoGrid) M1 = std::max(M1, -s - t);
  // Example: s = 0 and T = {-10, -30} give elevations 10 and 30, M1 = 30, and A = {20, 0}.
  for (std::size_t i = 0; i < A.size(); ++i) A[i] = M1 - (-s - c.topoGrid[i]);
  arofcomplexM cutting;
  // The cutting line's im is an elevation and is turned into depth below M1, like the surface.
  for (const complexM& p : c.cutting) cutting.push_back({p.re * factor, M1 - p.im * factor});
  const ararofcomplexM nodes = Mod2dNodeGrid(c.xGrid, c.zGrid, A, c.topoCoeff);

  // A zero or negative parameter count yields an empty picture list and still succeeds.
  const int count = std::min(c.hasParamCount ? c.paramCount : 1, kMaxImportedWindows);
  std::vector<ImportedSectionPicture> read(static_cast<std::size_t>(std::max(count, 0)));
  for (int n = 1; n <= count; ++n) {
    ImportedSectionPicture& p = read[static_cast<std::size_t>(n - 1)];
    // Picture n looks up key n in each map; a missing key keeps the picture's default.
    if (auto it = c.names.find(n); it != c.names.end()) p.Name = it->second;
    if (auto it = c.logFlags.find(n); it != c.logFlags.end()) p.LogScale = it->second;
    if (auto it = c.colourRanges.find(n); it != c.colourRanges.end()) p.ColourRange = it->second;
    if (auto it = c.blocks.find(n); it != c.blocks.end()) p.Values = it->second;
    p.Nodes = nodes;
    p.CuttingLine = cutting;
    p.Shift = s;
  }
  pictures = std::move(read);
  return true;
}

std::vector<ImportedSectionPicture> LayPictures(const LayModel& model) {
  std::vector<ImportedSectionPicture> pictures;
  if (model.Layers.empty()) return pictures;
  // The surface from the first layer's polygon, as depth below its highest point.
  const arofcomplexM& top = model.Layers[0].Boundary;
  arofdoubleM x, d;
  // d starts as the elevation, minus the shift and the polygon's z.
  for (const complexM& p : top) x.push_back(p.re), d.push_back(-model.Shift - p.im);
  const double D1 = MaxOf(d);
  // Each d becomes the depth below the highest point, and D2 is the deepest of them.
  for (double& v : d) v = D1 - v;
  const double D2 = MaxOf(d);
  // The three rows sit at the surface, halfway, and at Bottom - D2 below it.
  const double rows[3] = {0, (model.Bottom - D2) / 2, model.Bottom - D2};
  ararofcomplexM nodes(x.size(), arofcomplexM(3));
  for (std::size_t i = 0; i < x.size(); ++i)
    for (std::size_t j = 0; j < 3; ++j) nodes[i][j] = {x[i], std::min(d[i] + rows[j], D2 + rows[j])};

  for (std::size_t k = 0; k < model.SlotNames.size(); ++k) {
    if (model.SlotNames[k].empty()) continue;
    ImportedSectionPicture p;
    p.Name = model.SlotNames[k];
    // Only slot 0 is shown logarithmically.
    p.LogScale = k == 0;
    p.Shift = model.Shift;
    p.Layered = true;
    views2d::CopyLayers(model.Layers, p.Layers);
    // The picture reads slot 0, so slot k's values and fixed flags are copied there; the other
    // slots keep the copied layers' data.
    for (views2d::layer& l : p.Layers) l.Values[0] = l.Values[k], l.Fixed[0] = l.Fixed[k];
    p.SurfaceX = x;
    p.SurfaceZ = d;
    p.Nodes = nodes;
    pictures.push_back(std::move(p));
  }
  return pictures;
}

std::string ImportedColourBarTitle(const std::string& name) {
  // Every title ends with the same small-font unit suffix; the five known names use their own font
  // and letter, any other name is shown as written.
  const std::string unit = "<font name=arial size=-3>m";
  if (name == "vel") return "<font name=arial>V" + unit;
  if (name == "grav") return "<font name=symbol>s" + unit;
  if (name == "rho") return "<font name=symbol>r" + unit;
  if (name == "eta") return "<font name=symbol>h" + unit;
  if (name == "mag") return "<font name=symbol>c" + unit;
  return "<font name=arial>" + name + unit;
}

}  // namespace pelvanor
