#include "data/text_data_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "data/obs_settings.h"
#include "model/model_text.h"
#include "numerics/file_replace.h"
#include "numerics/number_text.h"
#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor::data {
namespace {

constexpr const char* kFieldWords[kFieldCount] = {"mag", "grav"};
constexpr const char* kEol = "\r\n";

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when line holds word (lower case) in any case.
bool Has(std::string_view line, std::string_view word) {
  return std::search(line.begin(), line.end(), word.begin(), word.end(),
                     [](char a, char b) { return LowerCase(a) == b; }) != line.end();
}

// Cell of the duplicate grid: squares as wide as the duplicate distance. Far (and NaN)
// coordinates share the outermost cells, which stay far enough from the int64 limits that the
// neighbouring cells can be formed.
std::int64_t Cell(double v) {
  constexpr double kOutermost = 4e18;
  const double c = std::floor(v / std::sqrt(kDuplicateDistanceSquared));
  if (!(c > -kOutermost)) return static_cast<std::int64_t>(-kOutermost);
  if (!(c < kOutermost)) return static_cast<std::int64_t>(kOutermost);
  return static_cast<std::int64_t>(c);
}

// Keeps points and finds an earlier one that a new row repeats, through a grid of cells.
class DuplicateFilter {
 public:
  bool Repeats(const obspoint& p, const tdata& kept) const {
    const std::int64_t cx = Cell(p[kSlotX]), cy = Cell(p[kSlotY]);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find({cx + dx, cy + dy});
        if (it == cells_.end()) continue;
        for (std::size_t i : it->second) {
          const double ex = kept[i][kSlotX] - p[kSlotX], ey = kept[i][kSlotY] - p[kSlotY];
          if (ex * ex + ey * ey < kDuplicateDistanceSquared && kept[i][kSlotOwnHeight] == p[kSlotOwnHeight]) return true;
        }
      }
    return false;
  }
  void Add(const obspoint& p, std::size_t index) { cells_[{Cell(p[kSlotX]), Cell(p[kSlotY])}].push_back(index); }

 private:
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells_;
};

std::optional<obspoint> RowPoint(const arofdoubleM& v) {
  const double line = std::nearbyint(v[0]);
  if (!(line >= std::numeric_limits<std::int32_t>::min() && line <= std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  obspoint p;  // slots 3, 6, 7, 9-13 start at 0
  p.SetLineNumber(static_cast<std::int32_t>(line));
  p[kSlotX] = v[1];
  p[kSlotY] = v[2];
  p[kSlotObserved] = v[3];
  p[kSlotZ] = p[kSlotSurface] = v[4];
  const double weight = v.size() > 5 ? std::fabs(v[5]) : 0.0;
  p[kSlotWeight] = weight == 0.0 ? 1.0 : weight;
  p[kSlotOwnHeight] = v.size() > 6 ? std::fabs(v[6]) : MissingValue;
  return p;
}

// The rows of the first block of the field; nullopt when the text has no such block.
std::optional<tdata> ReadBlock(const TextLines& lines, const char* word) {
  std::size_t i = 0;
  while (i < lines.size() && !(Has(lines[i], "start_d") && Has(lines[i], word))) ++i;
  if (i == lines.size()) return std::nullopt;
  tdata kept;
  DuplicateFilter filter;
  arofdoubleM numbers;
  for (++i; i < lines.size() && !(Has(lines[i], "end_d") && Has(lines[i], word)); ++i) {
    SplitNumbers(lines[i], 0, numbers);
    if (numbers.size() < 5) continue;
    const std::optional<obspoint> p = RowPoint(numbers);
    if (!p || filter.Repeats(*p, kept)) continue;
    filter.Add(*p, kept.size());
    kept.push_back(*p);
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

// The first block of a field or the settings block that has no end line, as "the \"start_d_mag\"
// block has no \"end_d_mag\" line"; empty when every block ends. A file without an end line was
// cut short, and reading what stands before the cut would pass a part of it off as the whole.
std::string UnendedBlock(const TextLines& lines) {
  const auto ends = [&lines](auto opens, auto closes) {
    const auto at = std::find_if(lines.begin(), lines.end(), opens);
    return at == lines.end() || std::find_if(at + 1, lines.end(), closes) != lines.end();
  };
  for (const std::string word : kFieldWords)
    if (!ends([&word](std::string_view l) { return Has(l, "start_d") && Has(l, word); },
              [&word](std::string_view l) { return Has(l, "end_d") && Has(l, word); }))
      return "the \"start_d_" + word + "\" block has no \"end_d_" + word + "\" line";
  // The settings block starts at the first line holding "setting", as ReadSettings reads it.
  if (!ends([](std::string_view l) { return Has(l, "setting"); }, [](std::string_view l) { return Has(l, "end_setting"); }))
    return "the settings block has no \"end_setting\" line";
  return {};
}

aroffloat3dM ReadStations(const TextLines& lines) {
  aroffloat3dM stations;
  arofdoubleM numbers;
  for (const std::string_view line : lines) {
    if (!Has(line, "***")) continue;
    SplitNumbers(line, 0, numbers);
    if (numbers.size() < 2) continue;
    stations.push_back(float3d{numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : MissingValue, 0.0, 0});
  }
  return stations;
}

// The settings of the block; nullopt when the text has no line holding "setting".
std::optional<arofdoubleM> ReadSettings(const TextLines& lines) {
  std::size_t i = 0;
  while (i < lines.size() && !Has(lines[i], "setting")) ++i;
  if (i == lines.size()) return std::nullopt;
  arofdoubleM settings;
  for (++i; i < lines.size() && !Has(lines[i], "end_setting"); ++i) {
    arofstrM tokens = Tokenise(lines[i]);
    std::erase(tokens, std::string());
    if (tokens.size() < kMinSettingsTokens) continue;
    settings.clear();
    for (const std::string& t : tokens) settings.push_back(ParseNumber(t));
  }
  if (!settings.empty()) NormaliseObsSettings(settings);
  return settings;
}

bool ReadDataLines(const TextLines& lines, DataState& data, std::array<bool, 2>& parameterEnabled, std::string* damage) {
  // Only a text that opens a data block is text data, cut short or whole.
  if (std::none_of(lines.begin(), lines.end(), [](std::string_view l) { return Has(l, "start_d"); })) return false;
  if (std::string unended = UnendedBlock(lines); !unended.empty()) {
    if (damage) *damage = std::move(unended);
    return false;
  }
  std::array<std::optional<tdata>, kFieldCount> blocks;
  for (int field = 0; field < kFieldCount; ++field) blocks[static_cast<std::size_t>(field)] = ReadBlock(lines, kFieldWords[field]);
  if (!blocks[0] && !blocks[1]) return false;
  const std::optional<arofdoubleM> settings = ReadSettings(lines);
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    parameterEnabled[field] = blocks[field].has_value();
    data.ObsPoints[field] = blocks[field] ? std::move(*blocks[field]) : tdata{};
  }
  data.ExternalPoints = ReadStations(lines);
  if (settings) data.ObsSettings = *settings;
  return true;
}

std::string Shortest(double v) {
  if (v == MissingValue || !std::isfinite(v)) return "*";
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

void WriteBlock(std::string& out, const tdata& points, int field, int valueSlot) {
  out += std::string("start_d_") + kFieldWords[field] + kEol;
  for (const obspoint& p : points) {
    out += std::to_string(p.LineNumber());
    for (int slot : {int{kSlotX}, int{kSlotY}, valueSlot, int{kSlotZ}, int{kSlotWeight}}) out += ' ' + FormatDataValue(p[slot]);
    if (p[kSlotOwnHeight] != MissingValue) out += ' ' + FormatDataValue(p[kSlotOwnHeight]);
    out += kEol;
  }
  out += std::string("end_d_") + kFieldWords[field] + kEol;
}

}  // namespace

std::string FormatDataValue(double value) {
  if (!std::isfinite(value)) value = MissingValue;
  char buffer[40];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 16);
  const std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
  const std::size_t e = text.find('e');
  const std::string_view digits = text.substr(e + 2);
  std::string out(1, std::signbit(value) && value != 0.0 ? '-' : ' ');
  out.append(text.substr(0, e));
  out.push_back('E');
  out.push_back(text[e + 1]);
  for (std::size_t n = digits.size(); n < 4; ++n) out.push_back('0');
  out.append(digits);
  return out;
}

std::string TextDataText(const DataState& data, const std::array<bool, 2>& parameterEnabled, bool hasObservedData,
                         bool observed) {
  std::string out;
  for (int field = 0; field < kFieldCount; ++field) {
    if (!parameterEnabled[static_cast<std::size_t>(field)] || (observed && !hasObservedData)) continue;
    WriteBlock(out, data.ObsPoints[static_cast<std::size_t>(field)], field, observed ? kSlotObserved : kSlotCalculated);
  }
  for (const float3d& s : data.ExternalPoints) {
    out += "*** " + FormatDataValue(s.x) + ' ' + FormatDataValue(s.y);
    if (s.z != MissingValue) out += ' ' + FormatDataValue(s.z);
    out += kEol;
  }
  out += std::string("start_setting") + kEol;
  for (std::size_t i = 0; i < data.ObsSettings.size(); ++i) {
    if (i > 0) out += ' ';
    out += Shortest(data.ObsSettings[i]);
  }
  out += std::string(kEol) + "end_setting" + kEol;
  return out;
}

bool WriteTextDataFile(const std::filesystem::path& path, const DataState& data,
                       const std::array<bool, 2>& parameterEnabled, bool hasObservedData, bool observed,
                       std::string& error) {
  std::filesystem::path target = path;
  target.replace_extension(".pvn");
  return WriteFileAtomically(target.string(), TextDataText(data, parameterEnabled, hasObservedData, observed),
                                    error);
}

bool ReadTextData(std::string_view text, DataState& data, std::array<bool, 2>& parameterEnabled, std::string* damage) {
  return ReadDataLines(TextLines(std::string(text)), data, parameterEnabled, damage);
}

bool ReadTextDataFile(const std::filesystem::path& path, DataState& data, std::array<bool, 2>& parameterEnabled,
                      std::string& error, std::string* damage) {
  std::string text;
  if (!ReadTextFile(path.string(), kDataFileBound, text, error) ||
      !CheckTextLineCount(text, kMaxTextLines, path.string(), error))
    return false;
  std::string unended;
  if (!ReadDataLines(TextLines(std::move(text)), data, parameterEnabled, &unended)) {
    error = unended.empty() ? "no complete data block in " + path.string() : path.string() + " is damaged: " + unended + ".";
    if (damage) *damage = unended;
    return false;
  }
  return true;
}

}  // namespace pelvanor::data
