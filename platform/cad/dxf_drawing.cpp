#include "platform/cad/dxf_drawing.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string_view>

#include "numerics/text_lines.h"

namespace pelvanor::cad {
namespace {

constexpr double Degree = std::numbers::pi / 180.0;
constexpr int SegmentsPerCircle = 72;
constexpr int ColorByLayer = 256;
// The most paths, texts and path points a drawing may hold: nested block inserts multiply a few
// bytes of file into any number of entities, so a larger drawing is refused.
constexpr std::size_t MaxElements = 4'000'000;
constexpr std::uint64_t kDxfFileBound = 256 * kMegabyte;
// dxflib reads each line into a buffer of DL_DXF_MAXLINE bytes and never gets past a longer line
// (it reads empty lines without end). The longest line it takes, a carriage return included:
constexpr std::size_t kLongestDxfLine = DL_DXF_MAXLINE - 1;
// Size of the chunks (group 3) a long MTEXT text is cut into, as DXF writers do.
constexpr std::size_t kMTextChunk = 250;

// The first colours of the AutoCAD colour index; 7 (white on a dark screen) is drawn black, as are
// the colours past this table.
DxfColor IndexColor(int index) {
  static constexpr DxfColor Table[] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x000000};
  return index >= 0 && index < 8 ? Table[index] : 0x000000;
}

struct Entities {
  std::vector<DxfPath> paths;
  std::vector<DxfText> texts;

  std::size_t Elements() const {
    std::size_t n = texts.size();
    for (const DxfPath& path : paths) n += 1 + path.points.size();
    return n;
  }
};

// Collects the entities of the drawing and of its blocks, each in the drawing's units.
class DxfReader : public DL_CreationAdapter {
public:
  Entities drawing;
  bool tooLarge = false;  // more than MaxElements were met; the drawing is incomplete
  std::optional<DxfPoint> headerMin, headerMax;  // the header's extents ($EXTMIN, $EXTMAX), if given

  void addLayer(const DL_LayerData& data) override { layerColors_[data.name] = ColorOf(attributes); }
  // A polyline left open belongs to the entities it was opened in: a new target ends it.
  void addBlock(const DL_BlockData& data) override {
    openPolyline_ = false;
    block_ = &blocks_[data.name];
    base_[data.name] = {data.bpx, data.bpy};
  }
  void endBlock() override {
    openPolyline_ = false;
    block_ = nullptr;
  }

  void addPoint(const DL_PointData& d) override { AddPath({{d.x, d.y}}, false); }
  void addLine(const DL_LineData& d) override { AddPath({{d.x1, d.y1}, {d.x2, d.y2}}, false); }
  void addCircle(const DL_CircleData& d) override { AddPath(ArcPoints(d.cx, d.cy, d.radius, 0, 360), true); }
  void addArc(const DL_ArcData& d) override {
    const double sweep = std::fmod(d.angle2 - d.angle1 + 360.0, 360.0);
    if (!std::isfinite(sweep) || !std::isfinite(d.angle1)) return;  // no arc without its angles
    AddPath(ArcPoints(d.cx, d.cy, d.radius, d.angle1, sweep == 0 ? 360 : sweep), false);
  }
  void addPolyline(const DL_PolylineData& d) override {
    AddPath({}, (d.flags & 1) != 0);
    openPolyline_ = true;
  }
  void addVertex(const DL_VertexData& d) override {
    if (openPolyline_ && Take(1)) Target().paths.back().points.push_back({d.x, d.y});
  }
  void endSequence() override { openPolyline_ = false; }
  void addText(const DL_TextData& d) override { AddText({d.ipx, d.ipy}, d.height, d.text); }
  // A long MTEXT text comes as chunks (group 3) before the entity, which holds its last part.
  void addMTextChunk(const std::string& chunk) override { mtextChunks_ += chunk; }
  void addMText(const DL_MTextData& d) override {
    AddText({d.ipx, d.ipy}, d.height, mtextChunks_ + d.text);
    mtextChunks_.clear();
  }
  void setVariableVector(const std::string& key, double x, double y, double, int) override {
    if (key == "$EXTMIN") headerMin = {x, y};
    else if (key == "$EXTMAX") headerMax = {x, y};
  }

  void addInsert(const DL_InsertData& d) override {
    openPolyline_ = false;
    const auto block = blocks_.find(d.name);
    if (block == blocks_.end() || &block->second == block_ || tooLarge) return;
    if (!Take(block->second.Elements())) return;
    const DxfPoint base = base_[d.name];
    const double c = std::cos(d.angle * Degree), s = std::sin(d.angle * Degree);
    auto place = [&](DxfPoint p) {
      const double x = (p.x - base.x) * d.sx, y = (p.y - base.y) * d.sy;
      return DxfPoint{d.ipx + x * c - y * s, d.ipy + x * s + y * c};
    };
    for (DxfPath path : block->second.paths) {
      for (DxfPoint& p : path.points) p = place(p);
      Target().paths.push_back(std::move(path));
    }
    for (DxfText text : block->second.texts) {
      text.position = place(text.position);
      text.height *= std::abs(d.sy);
      Target().texts.push_back(std::move(text));
    }
  }

private:
  Entities& Target() { return block_ ? *block_ : drawing; }

  DxfColor ColorOf(const DL_Attributes& a) const {
    if (a.getColor24() >= 0) return static_cast<DxfColor>(a.getColor24()) & 0xFFFFFF;
    if (a.getColor() == ColorByLayer) {
      const auto layer = layerColors_.find(a.getLayer());
      return layer == layerColors_.end() ? 0 : layer->second;
    }
    return IndexColor(std::abs(a.getColor()));
  }

  // Counts n more elements; false, marking the drawing too large, past MaxElements.
  bool Take(std::size_t n) {
    if (tooLarge || n > MaxElements - elements_) {
      tooLarge = true;
      return false;
    }
    elements_ += n;
    return true;
  }

  void AddPath(std::vector<DxfPoint> points, bool closed) {
    openPolyline_ = false;
    if (!Take(1 + points.size())) return;
    Target().paths.push_back({std::move(points), closed, ColorOf(attributes)});
  }
  void AddText(DxfPoint at, double height, const std::string& text) {
    openPolyline_ = false;
    if (!Take(1)) return;
    Target().texts.push_back({at, height, text, ColorOf(attributes)});
  }

  static std::vector<DxfPoint> ArcPoints(double cx, double cy, double r, double startDeg, double sweepDeg) {
    const int n = std::max(2, static_cast<int>(std::ceil(SegmentsPerCircle * sweepDeg / 360.0)));
    std::vector<DxfPoint> points;
    for (int i = 0; i <= n; ++i) {
      const double a = (startDeg + sweepDeg * i / n) * Degree;
      points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
  }

  std::map<std::string, Entities> blocks_;
  std::map<std::string, DxfPoint> base_;
  std::map<std::string, DxfColor> layerColors_;
  Entities* block_ = nullptr;
  bool openPolyline_ = false;
  std::size_t elements_ = 0;
  std::string mtextChunks_;
};

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Appends a long MTEXT text as group 3 chunks and its last part under code (1 or 3), each cut
// between two characters that are not blanks (dxflib strips blanks at both ends of a value).
void AppendMTextChunks(std::string_view code, std::string_view value, std::string& out) {
  while (value.size() > kMTextChunk) {
    std::size_t cut = kMTextChunk;
    while (cut > 1 && (value[cut - 1] == ' ' || value[cut] == ' ')) --cut;
    if (cut == 1) cut = kMTextChunk;
    out.append("3\n").append(value.substr(0, cut)).append("\n");
    value.remove_prefix(cut);
  }
  out.append(code).append("\n").append(value).append("\n");
}

// The line of text that starts at start, without its "\n"; start moves past it.
std::string_view NextLine(std::string_view text, std::size_t& start) {
  const std::size_t end = std::min(text.find('\n', start), text.size());
  const std::string_view line = text.substr(start, end - start);
  start = end + 1;
  return line;
}

// True when a group code line holds a whole number (blanks around it allowed: "  0").
bool IsGroupCode(std::string_view line) {
  const std::string_view code = Trimmed(line);
  int value = 0;
  const auto [end, result] = std::from_chars(code.data(), code.data() + code.size(), value);
  return !code.empty() && result == std::errc() && end == code.data() + code.size();
}

// Checks the groups of text (a group code line and its value line) up to its end-of-file group:
// no line longer than kLongestDxfLine but the text of an MTEXT entity (groups 1 and 3), every code
// a whole number, the end-of-file group there (a file without it is cut short). False with error
// naming the first long line, else the first line that should hold a code, else the missing end;
// else end is where the end-of-file group ends and longText tells whether an MTEXT text is to be
// cut.
bool CheckGroups(std::string_view text, std::size_t& end, bool& longText, std::string& error) {
  std::string_view entity;
  std::size_t lineNumber = 0, badCode = 0;
  bool ended = false;
  longText = false;
  end = text.size();
  for (std::size_t start = 0; start < text.size();) {
    const std::string_view code = NextLine(text, start);
    const bool hasValue = start < text.size();
    const std::string_view value = hasValue ? NextLine(text, start) : std::string_view();
    lineNumber += 2;
    const std::string_view group = Trimmed(code);
    if (group == "0") entity = Trimmed(value);
    const bool mtext = entity == "MTEXT" && (group == "1" || group == "3");
    if (code.size() > kLongestDxfLine || (value.size() > kLongestDxfLine && !mtext)) {
      error = "line " + std::to_string(code.size() > kLongestDxfLine ? lineNumber - 1 : lineNumber) +
              " is longer than " + std::to_string(kLongestDxfLine) +
              " characters (only the text of an MTEXT entity may be longer)";
      return false;
    }
    longText = longText || value.size() > kLongestDxfLine;
    if (badCode == 0 && !IsGroupCode(code)) badCode = lineNumber - 1;
    if (group == "0" && entity == "EOF") {
      end = std::min(start, text.size());
      ended = true;
      break;
    }
  }
  if (badCode != 0) {
    error = "line " + std::to_string(badCode) + " holds no group code (a whole number)";
    return false;
  }
  if (!ended) {
    error = "it ends after " + std::to_string(text.size()) + " bytes without the end-of-file group (0 / EOF) that closes a DXF file";
    return false;
  }
  return true;
}

// Makes text fit for dxflib after CheckGroups: cut after its end-of-file group, and the text of an
// MTEXT entity longer than kLongestDxfLine cut into chunks that the reader joins again. False with
// CheckGroups' error.
bool FitTextToDxflib(std::string& text, std::string& error) {
  std::size_t end = 0;
  bool longText = false;
  if (!CheckGroups(text, end, longText, error)) return false;
  text.resize(end);
  if (!longText) return true;
  std::string fitted;
  fitted.reserve(text.size() + text.size() / kMTextChunk * 4);
  for (std::size_t start = 0; start < text.size();) {
    const std::string_view code = NextLine(text, start);
    const bool hasValue = start < text.size();
    const std::string_view value = hasValue ? NextLine(text, start) : std::string_view();
    if (value.size() > kLongestDxfLine) {
      AppendMTextChunks(Trimmed(code), value.substr(0, value.find_last_not_of('\r') + 1), fitted);
    } else {
      fitted.append(code).append("\n");
      if (hasValue) fitted.append(value).append("\n");
    }
  }
  text = std::move(fitted);
  return true;
}

// The box over every point of the paths and every text position; false when there is none.
bool Extents(const Entities& e, DxfExtents& box) {
  bool any = false;
  auto add = [&](DxfPoint p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!any) box = {p.x, p.y, p.x, p.y};
    box.Left = std::min(box.Left, p.x);
    box.Right = std::max(box.Right, p.x);
    box.Bottom = std::min(box.Bottom, p.y);
    box.Top = std::max(box.Top, p.y);
    any = true;
  };
  for (const DxfPath& path : e.paths)
    for (DxfPoint p : path.points) add(p);
  for (const DxfText& t : e.texts) add(t.position);
  return any;
}

// The header's extents when they hold a box: both corners given, finite, inside the +-1e20 that
// marks them unset, the lower corner below and left of the upper one.
std::optional<DxfExtents> HeaderExtents(const std::optional<DxfPoint>& min, const std::optional<DxfPoint>& max) {
  if (!min || !max) return std::nullopt;
  constexpr double Unset = 1e20;
  for (double v : {min->x, min->y, max->x, max->y})
    if (!(std::abs(v) < Unset)) return std::nullopt;
  if (!(min->x < max->x && min->y < max->y)) return std::nullopt;
  return DxfExtents{min->x, max->y, max->x, min->y};
}

}  // namespace

bool ReadDxfDrawing(const std::string& path, DxfDrawing& drawing, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Read through the bounded reader: dxflib's own file reading loops forever on a folder or a
  // file whose read fails.
  std::string text, readError;
  if (!ReadTextFile(path, kDxfFileBound, text, readError)) return fail("the file cannot be read (" + readError + ")");
  if (std::string lineError; !FitTextToDxflib(text, lineError)) return fail("the file cannot be read: " + lineError);
  std::stringstream stream(std::move(text));
  DxfReader reader;
  DL_Dxf dxf;
  if (!dxf.in(stream, &reader)) return fail("the file cannot be read as a DXF drawing");
  if (reader.tooLarge)
    return fail("the drawing holds more than " + std::to_string(MaxElements) + " paths, texts and points");
  DxfDrawing read;
  if (!Extents(reader.drawing, read.extents))
    return fail("the drawing holds nothing that is shown (lines, polylines, circles, arcs, points or texts)");
  if (const auto header = HeaderExtents(reader.headerMin, reader.headerMax)) read.extents = *header;
  read.paths = std::move(reader.drawing.paths);
  read.texts = std::move(reader.drawing.texts);
  drawing = std::move(read);
  return true;
}

}  // namespace pelvanor::cad
