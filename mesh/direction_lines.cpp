/*
 * Computes, from the text of the axis angle fields, the guide lines drawn over the mesh
 * constructor's plan. DirectionHatch builds a family of parallel segments about three plot sizes
 * wide and turns them about the plot's lower-left corner. DirectionCursorEnds rotates the mouse
 * position into each direction's frame, moves it far along that direction both ways, and rotates
 * back. Both return nothing when an angle text does not parse.
 */
#include "mesh/direction_lines.h"

#include <cmath>
#include <numbers>

#include "numerics/number_text.h"

namespace pelvanor::mesh {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kFar = 1e7;

}  // namespace

std::vector<Segment> DirectionHatch(int axis, const std::string& angleText, double B0, double B1, double L0,
                                    double L1) {
  double a = 0;
  if (!TryParseNumber(angleText, a)) return {};
  double q = (axis == 0 ? 180 : 270) - a;
  // turn rotates clockwise by q about (B0, L0). Adding 180 keeps the lines' direction but reflects
  // them through that corner. Worked: axis 0 with a = 30 gives q = 150, raised to 330, and a
  // horizontal line turned by -330 degrees runs at 30 degrees.
  if (q > 90) q += 180;
  const double c = std::cos(q * kRadiansPerDegree), s = std::sin(q * kRadiansPerDegree);
  const auto turn = [&](double x, double y) {
    return complexM{B0 + c * (x - B0) + s * (y - L0), L0 - s * (x - B0) + c * (y - L0)};
  };
  const double w = B1 - B0, h = L1 - L0;
  std::vector<Segment> lines;
  // Offsets in steps of one hundredth of the plot height (axis 0) or width (axis 1) run from one
  // plot size before the plot to one after it, and each line is three plot sizes long before
  // turning.
  for (int i = -100; i <= 200; ++i) {
    if (axis == 0) {
      const double y = L0 + h * i / 100;
      lines.push_back({turn(B0 - w, y), turn(B1 + w, y)});
    } else {
      const double x = B0 + w * i / 100;
      lines.push_back({turn(x, L0 - h), turn(x, L1 + h)});
    }
  }
  return lines;
}

std::vector<complexM> DirectionCursorEnds(complexM mouse, const std::string& direction1Text,
                                          const std::string& direction2Text, bool alongDirection1,
                                          bool alongDirection2) {
  double a1 = 0, a2 = 0;
  if (!TryParseNumber(direction1Text, a1) || !TryParseNumber(direction2Text, a2)) return {};
  std::vector<complexM> ends;
  // In tenths of a degree as the mesh frame takes them: d1 = 10 a1 + 900, d2 = 10 a2.
  const auto frame = [&](double tenths, double& c, double& s, double& r, double& t) {
    const double rad = tenths / 10 * kRadiansPerDegree;
    c = std::cos(rad), s = std::sin(rad);
    r = mouse.re * c + mouse.im * s;
    t = -mouse.re * s + mouse.im * c;
  };
  double c, s, r, t;
  if (alongDirection1) {
    // Direction 1 gets 90 degrees added and then moves along t, a further 90 degrees, so its line
    // runs at a1 again modulo 180. Direction 2 moves along r, so its line runs at a2.
    frame(10 * a1 + 900, c, s, r, t);
    // r and t are the mouse in the turned frame, so rotating (r, t ± kFar) back gives two points
    // on the line through the mouse; d = 0 would return the mouse itself.
    for (double d : {kFar, -kFar}) ends.push_back({r * c - (t + d) * s, r * s + (t + d) * c});
  }
  if (alongDirection2) {
    frame(10 * a2, c, s, r, t);
    for (double d : {kFar, -kFar}) ends.push_back({(r + d) * c - t * s, (r + d) * s + t * c});
  }
  return ends;
}

}  // namespace pelvanor::mesh
