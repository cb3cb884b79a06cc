#include "data/text_data_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "data/obs_settings.h"
#include "numerics/file_replace.h"
#include "numerics/huge_pages.h"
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

// The lines of a text data file, with those that can hold a marker ("start_d", "end_d",
// "setting", "***"): the lines holding a character that no row of numbers has. Markers are looked
// for among those alone, so that a file of millions of rows is walked once for its markers.
class MarkedLines {
 public:
  explicit MarkedLines(const TextLines& lines) : lines_(lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (const std::string_view line = lines[i]; !std::all_of(line.begin(), line.end(), IsNumberCharacter))
        wordLines_.push_back(static_cast<std::uint32_t>(i));
  }

  const TextLines& Lines() const { return lines_; }
  // The lines that can hold a marker, in order.
  const std::vector<std::uint32_t>& WordLines() const { return wordLines_; }
  // The first line at or after from that holds word, and other too when given (both in lower
  // case, found in any case); Lines().size() when none does.
  std::size_t Find(std::size_t from, std::string_view word, std::string_view other = {}) const {
    for (auto at = std::lower_bound(wordLines_.begin(), wordLines_.end(), from); at != wordLines_.end(); ++at)
      if (Has(lines_[*at], word) && (other.empty() || Has(lines_[*at], other))) return *at;
    return lines_.size();
  }

 private:
  static bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '.' || c == ',' || c == '+' || c == '-' ||
           c == 'e' || c == 'E' || c == '\r';
  }

  const TextLines& lines_;
  std::vector<std::uint32_t> wordLines_;
};

// Numbers a data row is read from: line number, x, y, value, z, weight and own sensor height.
constexpr std::size_t kRowNumbers = 7;

const double kDuplicateDistance = std::sqrt(kDuplicateDistanceSquared);

// The cell of a coordinate in a grid of squares twice as wide as the duplicate distance, as a
// whole number held in a double (-0 made 0). Coordinates whose cell number overflows keep their
// own value: that far out two coordinates are closer than the duplicate distance only when they
// are equal.
double Cell(double v) {
  const double c = std::floor(v / (2 * kDuplicateDistance));
  return (std::isfinite(c) ? c : v) + 0.0;
}

// Where a data row lies: x, y and its own sensor height (MissingValue when it has none).
struct Place {
  double x, y, height;
};

// Tells whether a row repeats an earlier kept row (plan distance squared below
// kDuplicateDistanceSquared and the same own sensor height), in expected constant time: the kept
// rows are hashed by their cell together with their height, so that rows at one place with
// distinct heights, or rows far out, do not pile up in one list. The hash is seeded per filter, so
// that no file can be made to collide. A slot holds the high half of its row's hash beside the
// row's index, so that a probe looks at a kept row only where the hashes agree; and the slots a
// row will probe are fetched ahead (Expect), while the rows before it are looked at (Keep).
class DuplicateFilter {
 public:
  // A row's place, with the hashes of the cells its equals can lie in and of its own cell.
  struct Probe {
    Place place;
    std::array<std::uint64_t, 9> near;
    std::size_t nearCount = 0;
    std::uint64_t own = 0;
  };

  // The seed: the clock and where the filter lies (never throws, unlike a random device).
  DuplicateFilter()
      : seed_(Mix(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  reinterpret_cast<std::uintptr_t>(this))) {}

  // The probe of a row at place, whose slots start being fetched. Inlined, so that the fetches
  // (which change nothing) are not dropped as a call without effect.
  [[gnu::always_inline]] Probe Expect(const Place& place) const {
    Probe probe{place, {}, 0, 0};
    const std::uint64_t height = Mix(seed_ ^ std::bit_cast<std::uint64_t>(place.height));
    for (const double nx : NearCells(place.x)) {
      if (std::isnan(nx)) continue;
      const std::uint64_t column = Mix(height ^ std::bit_cast<std::uint64_t>(nx));
      for (const double ny : NearCells(place.y))
        if (!std::isnan(ny)) probe.near[probe.nearCount++] = Mix(column ^ std::bit_cast<std::uint64_t>(ny));
    }
    probe.own = CellHash(place);
    if (!slots_.empty())
      for (std::size_t k = 0; k < probe.nearCount; ++k) __builtin_prefetch(&slots_[probe.near[k] & (slots_.size() - 1)]);
    return probe;
  }

  // False when the row of probe repeats a kept row; otherwise it is kept and true.
  bool Keep(const Probe& probe) {
    for (std::size_t k = 0; k < probe.nearCount; ++k)
      if (RepeatsIn(probe.near[k], probe.place)) return false;
    if (2 * (places_.size() + 1) > slots_.size()) Grow();
    places_.push_back(probe.place);
    Insert(probe.own, static_cast<std::uint32_t>(places_.size() - 1));
    return true;
  }

 private:
  static constexpr std::uint64_t kFree = std::numeric_limits<std::uint64_t>::max();

  // The cells a coordinate within the duplicate distance of v can lie in: those from v less that
  // distance to v plus it (a hair wider, for rounding), mostly two, at most three; NaN for none.
  static std::array<double, 3> NearCells(double v) {
    const double reach = 1.000001 * kDuplicateDistance;
    const double low = Cell(v - reach), high = Cell(v + reach);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {low, low + 1 < high ? low + 1 : nan, high != low ? high : nan};
  }

  static std::uint64_t Mix(std::uint64_t h) {  // splitmix64's finaliser
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
  }
  // The hash of the cell (cx, cy) at a height: the height first, so that the near cells of a row
  // share its part.
  std::uint64_t Hash(double cx, double cy, double height) const {
    std::uint64_t h = seed_;
    for (const double v : {height, cx, cy}) h = Mix(h ^ std::bit_cast<std::uint64_t>(v));
    return h;
  }
  std::uint64_t CellHash(const Place& p) const { return Hash(Cell(p.x), Cell(p.y), p.height); }
  // A slot's content: the high half of the hash beside the index of the kept row.
  static std::uint64_t SlotOf(std::uint64_t hash, std::uint32_t index) { return (hash & 0xffffffff00000000ULL) | index; }

  bool RepeatsIn(std::uint64_t hash, const Place& p) const {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t high = hash >> 32;
    for (std::size_t i = hash & mask; slots_[i] != kFree; i = (i + 1) & mask) {
      if (slots_[i] >> 32 != high) continue;
      const Place& k = places_[static_cast<std::uint32_t>(slots_[i])];
      const double ex = k.x - p.x, ey = k.y - p.y;
      if (ex * ex + ey * ey < kDuplicateDistanceSquared && k.height == p.height) return true;
    }
    return false;
  }

  void Insert(std::uint64_t hash, std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i] != kFree) i = (i + 1) & mask;
    slots_[i] = SlotOf(hash, index);
  }

  // Doubles the table (at least 16 slots) and puts the kept rows back, fetching the slot of a row
  // a few rows before it is put; the kept rows get room up to the table's load bound.
  void Grow() {
    const std::size_t size = std::max<std::size_t>(16, 2 * slots_.size());
    slots_ = {};
    ReserveHugePages(slots_, size);
    slots_.assign(size, kFree);
    ReserveHugePages(places_, size / 2);
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < places_.size(); ++k) {
      if (k + kAhead < places_.size()) __builtin_prefetch(&slots_[CellHash(places_[k + kAhead]) & (size - 1)]);
      Insert(CellHash(places_[k]), static_cast<std::uint32_t>(k));
    }
  }

  std::uint64_t seed_;
  std::vector<Place> places_;
  std::vector<std::uint64_t> slots_;  // SlotOf each kept row, kFree where free; a power of two long
};

// Whether the numbers of a line make a data row: at least five, the first (the line number) in
// the 32-bit range once rounded.
bool IsDataRow(const arofdoubleM& v) {
  if (v.size() < 5) return false;
  const double line = std::nearbyint(v[0]);
  return line >= std::numeric_limits<std::int32_t>::min() && line <= std::numeric_limits<std::int32_t>::max();
}

double OwnHeight(const arofdoubleM& v) { return v.size() > 6 ? std::fabs(v[6]) : MissingValue; }

Place RowPlace(const arofdoubleM& v) { return {v[1], v[2], OwnHeight(v)}; }

obspoint RowPoint(const arofdoubleM& v) {
  obspoint p;  // slots 3, 6, 7, 9-13 start at 0
  p.SetLineNumber(static_cast<std::int32_t>(std::nearbyint(v[0])));
  p[kSlotX] = v[1];
  p[kSlotY] = v[2];
  p[kSlotObserved] = v[3];
  p[kSlotZ] = p[kSlotSurface] = v[4];
  const double weight = v.size() > 5 ? std::fabs(v[5]) : 0.0;
  p[kSlotWeight] = weight == 0.0 ? 1.0 : weight;
  p[kSlotOwnHeight] = OwnHeight(v);
  return p;
}

// The lines [first, second) between the start line of the first block of the field and its end
// line (or the end of the text); nullopt when the text has no such block.
std::optional<std::pair<std::size_t, std::size_t>> BlockLines(const MarkedLines& marked, const char* word) {
  const std::size_t start = marked.Find(0, "start_d", word);
  if (start == marked.Lines().size()) return std::nullopt;
  return std::pair{start + 1, marked.Find(start + 1, "end_d", word)};
}

// Calls row(i, numbers) for every line i of block that holds a data row, with its numbers.
template <class Row>
void ForEachRow(const TextLines& lines, std::pair<std::size_t, std::size_t> block, Row row) {
  arofdoubleM numbers;
  for (std::size_t i = block.first; i < block.second; ++i) {
    SplitNumbers(lines[i], 0, numbers, kRowNumbers);
    if (IsDataRow(numbers)) row(i, numbers);
  }
}

// Calls kept(i, place) for every data row of block that the reader keeps: one that repeats no
// earlier kept row. Rows are read a few lines ahead of the filter, which fetches the slots they
// will probe meanwhile.
template <class Kept>
void ForEachKeptRow(const TextLines& lines, std::pair<std::size_t, std::size_t> block, Kept kept) {
  constexpr std::size_t kAhead = 8;
  DuplicateFilter filter;
  std::array<std::pair<std::size_t, DuplicateFilter::Probe>, kAhead> ahead;
  std::size_t read = 0, looked = 0;  // rows read into ahead, and rows the filter looked at
  const auto look = [&] {
    const auto& [i, probe] = ahead[looked++ % kAhead];
    if (filter.Keep(probe)) kept(i, probe.place);
  };
  ForEachRow(lines, block, [&](std::size_t i, const arofdoubleM& numbers) {
    if (read - looked == kAhead) look();
    ahead[read++ % kAhead] = {i, filter.Expect(RowPlace(numbers))};
  });
  while (looked < read) look();
}

// The rows of the first block of the field; nullopt when the text has no such block or it keeps
// no row. The kept rows are found first, so that the points take exactly their room and the filter
// is gone when they are made.
std::optional<tdata> ReadBlock(const MarkedLines& marked, const char* word) {
  const TextLines& lines = marked.Lines();
  const auto block = BlockLines(marked, word);
  if (!block) return std::nullopt;
  std::vector<bool> kept(block->second - block->first);
  std::size_t count = 0;
  ForEachKeptRow(lines, *block, [&](std::size_t i, const Place&) {
    kept[i - block->first] = true;
    ++count;
  });
  if (count == 0) return std::nullopt;
  tdata points;
  ReserveHugePages(points, count);
  arofdoubleM numbers;
  for (std::size_t i = block->first; i < block->second; ++i) {
    if (!kept[i - block->first]) continue;
    SplitNumbers(lines[i], 0, numbers, kRowNumbers);
    points.push_back(RowPoint(numbers));
  }
  return points;
}

// The first block of a field or the settings block that has no end line, as "the \"start_d_mag\"
// block has no \"end_d_mag\" line"; empty when every block ends. A file without an end line was
// cut short, and reading what stands before the cut would pass a part of it off as the whole.
std::string UnendedBlock(const MarkedLines& marked) {
  const std::size_t none = marked.Lines().size();
  const auto ends = [&](std::string_view opens, std::string_view closes, std::string_view word) {
    const std::size_t at = marked.Find(0, opens, word);
    return at == none || marked.Find(at + 1, closes, word) != none;
  };
  for (const std::string word : kFieldWords)
    if (!ends("start_d", "end_d", word)) return "the \"start_d_" + word + "\" block has no \"end_d_" + word + "\" line";
  // The settings block starts at the first line holding "setting", as ReadSettings reads it.
  if (!ends("setting", "end_setting", {})) return "the settings block has no \"end_setting\" line";
  return {};
}

aroffloat3dM ReadStations(const MarkedLines& marked) {
  aroffloat3dM stations;
  arofdoubleM numbers;
  for (const std::uint32_t i : marked.WordLines()) {
    const std::string_view line = marked.Lines()[i];
    if (!Has(line, "***")) continue;
    SplitNumbers(line, 0, numbers, 3);
    if (numbers.size() < 2) continue;
    stations.push_back(float3d{numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : MissingValue, 0.0, 0});
  }
  return stations;
}

// The settings of the block; nullopt when the text has no line holding "setting".
std::optional<arofdoubleM> ReadSettings(const MarkedLines& marked) {
  const TextLines& lines = marked.Lines();
  const std::size_t start = marked.Find(0, "setting");
  if (start == lines.size()) return std::nullopt;
  arofdoubleM settings, line;
  for (std::size_t i = start + 1, end = marked.Find(start + 1, "end_setting"); i < end; ++i) {
    // Only the first kObsSettingsCount words are kept; they are walked, not copied.
    line.clear();
    ForEachToken(lines[i], [&line](std::size_t, std::string_view token) {
      if (!token.empty()) line.push_back(ParseNumber(token));
      return line.size() < static_cast<std::size_t>(kObsSettingsCount);
    });
    if (line.size() >= kMinSettingsTokens) settings.swap(line);
  }
  if (!settings.empty()) NormaliseObsSettings(settings);
  return settings;
}

bool ReadDataLines(const TextLines& lines, DataState& data, std::array<bool, 2>& parameterEnabled, std::string* damage) {
  const MarkedLines marked(lines);
  // Only a text that opens a data block is text data, cut short or whole.
  if (marked.Find(0, "start_d") == lines.size()) return false;
  if (std::string unended = UnendedBlock(marked); !unended.empty()) {
    if (damage) *damage = std::move(unended);
    return false;
  }
  std::array<std::optional<tdata>, kFieldCount> blocks;
  for (int field = 0; field < kFieldCount; ++field) blocks[static_cast<std::size_t>(field)] = ReadBlock(marked, kFieldWords[field]);
  if (!blocks[0] && !blocks[1]) return false;
  const std::optional<arofdoubleM> settings = ReadSettings(marked);
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    parameterEnabled[field] = blocks[field].has_value();
    data.ObsPoints[field] = blocks[field] ? std::move(*blocks[field]) : tdata{};
  }
  data.ExternalPoints = ReadStations(marked);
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
  return WriteFileAtomically(WithExtension(path.string(), ".pvn"),
                             TextDataText(data, parameterEnabled, hasObservedData, observed), error);
}

bool ReadTextData(std::string_view text, DataState& data, std::array<bool, 2>& parameterEnabled, std::string* damage) {
  return ReadDataLines(TextLines::Borrowing(text), data, parameterEnabled, damage);
}

FieldPlaces TextDataPlaces(std::string_view text) {
  const TextLines lines = TextLines::Borrowing(text);
  const MarkedLines marked(lines);
  FieldPlaces places;
  for (int field = 0; field < kFieldCount; ++field)
    if (const auto block = BlockLines(marked, kFieldWords[field]))
      ForEachKeptRow(lines, *block, [&places, field](std::size_t, const Place& p) {
        places[static_cast<std::size_t>(field)].emplace_back(p.x, p.y);
      });
  return places;
}

void ForEachRowPlace(std::string_view text, const std::function<void(double x, double y)>& visit) {
  const TextLines lines = TextLines::Borrowing(text);
  const MarkedLines marked(lines);
  for (int field = 0; field < kFieldCount; ++field)
    if (const auto block = BlockLines(marked, kFieldWords[field]))
      ForEachRow(lines, *block, [&visit](std::size_t, const arofdoubleM& v) { visit(v[1], v[2]); });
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
