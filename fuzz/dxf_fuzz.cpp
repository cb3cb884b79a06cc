// The DXF drawing read into a drawing that already holds a path: a refused file must leave it as it
// was, a read one's extents must cover every finite path point and text position.
#include <cmath>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "platform/cad/dxf_drawing.h"

namespace {

using namespace pelvanor::cad;

void ExpectCovered(const DxfExtents& box, DxfPoint p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (p.x < box.Left || p.x > box.Right || p.y < box.Bottom || p.y > box.Top) std::abort();
}

bool Same(const DxfDrawing& a, const DxfDrawing& b) {
  return a.paths.size() == b.paths.size() && a.texts.size() == b.texts.size() &&
         a.extents.Left == b.extents.Left && a.extents.Top == b.extents.Top &&
         a.extents.Right == b.extents.Right && a.extents.Bottom == b.extents.Bottom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.dxf", data, size);
  DxfDrawing before;
  before.paths.push_back({{{1, 2}, {3, 4}}, false, 0xFF0000});
  before.extents = {1, 4, 3, 2};
  DxfDrawing drawing = before;
  if (!ReadDxfDrawing(file, drawing)) {
    if (!Same(drawing, before)) std::abort();
    return 0;
  }
  for (const DxfPath& path : drawing.paths)
    for (DxfPoint p : path.points) ExpectCovered(drawing.extents, p);
  for (const DxfText& text : drawing.texts) ExpectCovered(drawing.extents, text.position);
  return 0;
}
