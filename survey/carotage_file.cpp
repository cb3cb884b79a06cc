/*
 * Writes and reads the .crt borehole-log file, with all values held in double records.
 * SaveCarotageFile writes the header and one WriteBlock per log. LoadCarotageFile checks the size
 * and the marker, reads the whole file and parses the blocks with ReadBlock. Only after the reader
 * reports no failure does it scale lengths, turn columns into list form if asked, and prepare
 * display values. WriteBlock and ReadBlock must match field for field.
 */
#include "survey/carotage_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "exchange/double_record.h"
#include "exchange/record_file.h"
#include "numerics/bounded_file.h"
#include "numerics/file_replace.h"
#include "numerics/number_text.h"
#include "numerics/utf8_text.h"

namespace pelvanor::survey {
namespace {

// This is the first record of every file; LoadCarotageFile refuses any file that does not start
// with it.
constexpr double FileMarker = 153;
constexpr int HeaderReserved = 100;
constexpr int BlockReserved = 96;
// The records of a block whose strings and arrays are all empty.
constexpr std::size_t MinBlockRecords = BlockReserved + 28;

// UTF-8 text as Latin-1 codes; a character beyond Latin-1 (or a broken sequence) becomes "?".
std::u32string ToLatin1(const std::string& text) {
  std::u32string codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the lead byte: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx
    // three and 11110xxx four. Any other lead byte, or a sequence that would run past the end,
    // counts as one byte.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + length > text.size()) length = 1;
    char32_t code = c;
    if (length == 2) code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
    // Only two-byte sequences can decode within Latin-1: é (C3 A9) gives (0x03 << 6) | 0x29 = 233.
    // Three- and four-byte sequences, and stray bytes from 0x80 up, become ?.
    codes.push_back(length > 2 || code > 255 || (length == 1 && c >= 0x80) ? U'?' : code);
    i += length;
  }
  return codes;
}

// Turns the program's types into records: strings as Latin-1 codes, and int, pair and string
// arrays as a count followed by their elements.
class CrtWriter {
 public:
  void Double(double v) { w_.Double(v); }
  void Int(int32_t v) { w_.Int(v); }
  void Bool(bool v) { w_.Bool(v); }
  void String(const std::string& s) { w_.String(ToLatin1(s)); }
  void Doubles(const arofdoubleM& a) { w_.DoubleArray(a); }
  void Ints(const arofintM& a) {
    w_.Count(a.size());
    for (int32_t v : a) w_.Int(v);
  }
  void Pairs(const arofcomplexM& a) {
    w_.Count(a.size());
    for (const complexM& p : a) w_.Double(p.re), w_.Double(p.im);
  }
  void Strings(const arofstrM& a) {
    w_.Count(a.size());
    for (const std::string& s : a) String(s);
  }
  void Reserved(int n) {
    for (int i = 0; i < n; ++i) w_.Double(MissingValue);
  }
  const std::vector<double>& Records() const { return w_.Records(); }

 private:
  exchange::DoubleRecordWriter w_;
};

// Reads back what CrtWriter writes, call for call. A read failure stays in the underlying reader,
// and LoadCarotageFile checks it once after all blocks are read.
class CrtReader {
 public:
  explicit CrtReader(std::span<const double> records) : r_(records) {}
  bool Failed() const { return r_.Failed(); }
  const std::string& Error() const { return r_.Error(); }
  double Double() { return r_.Double(); }
  int32_t Int() { return r_.Int(); }
  bool Bool() { return r_.Bool(); }
  std::string String() {
    std::string s;
    // The count is read at one record per character; the loop stops at the first failure, and a
    // code outside 0..255 fails the reader.
    for (std::size_t n = r_.Count(1); n > 0 && !r_.Failed(); --n) {
      const int32_t code = r_.Int();
      if (code < 0 || code > 255) r_.Fail("character code out of range");
      else AppendUtf8(s, static_cast<char32_t>(code));
    }
    return s;
  }
  arofdoubleM Doubles() { return r_.DoubleArray(); }
  arofintM Ints() {
    arofintM a(r_.Count(1));
    for (int32_t& v : a) v = r_.Int();
    return a;
  }
  arofcomplexM Pairs() {
    arofcomplexM a(r_.Count(2));
    for (complexM& p : a) p.re = r_.Double(), p.im = r_.Double();
    return a;
  }
  arofstrM Strings() {
    arofstrM a(r_.Count(1));
    for (std::string& s : a) s = String();
    return a;
  }
  void Skip(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) r_.Double();
  }
  std::size_t Count(std::size_t recordsPerElement) { return r_.Count(recordsPerElement); }

 private:
  exchange::DoubleRecordReader r_;
};

// The samples a lithology column is written with: its layer bottoms at value 0.
arofcomplexM LithologySamples(const arofdoubleM& bottoms) {
  arofcomplexM samples;
  // Each layer gets a top pair and a bottom pair: bottoms 3, 7 give (0, 0), (3, 0), (3, 0), (7,
  // 0).
  for (double d : PairDepthsFromBottoms(bottoms)) samples.push_back({d, 0.0});
  return samples;
}

void WriteBlock(CrtWriter& w, const carotagedata& log) {
  w.String(log.Title);
  w.Double(log.Position);
  w.Double(log.WidthPercent);
  w.Int(log.Kind);
  w.Int(log.Norming);
  w.Int(log.DataIndex);
  w.Bool(log.LogScale);
  w.String(log.Name);
  w.Double(log.LeftEdge);
  w.Double(log.RightEdge);
  // Only lithology columns (kind 2) are written from Bottoms; every other kind writes Samples as
  // they are.
  w.Pairs(log.Kind == 2 ? LithologySamples(log.Bottoms) : log.Samples);
  w.Ints(log.Colors);
  w.Ints(log.Patterns);
  w.Strings(log.LayerNames);
  w.Double(log.ShownMin);
  w.Double(log.ShownMax);
  w.Int(log.Color);
  w.Double(log.Reference);
  w.Doubles(log.Thicknesses);
  w.Doubles(log.Bottoms);
  w.Double(log.Spare3);
  // The reserved records are written as MissingValue; ReadBlock must skip exactly BlockReserved
  // records to reach X.
  w.Reserved(BlockReserved);
  w.Double(log.X);
  w.Double(log.Y);
  w.Double(log.AngleXZ);
  w.Double(log.AngleYZ);
  // AngleXZ is written a second time after AngleYZ; ReadBlock lets this copy replace the first one
  // when it is not missing.
  w.Double(log.AngleXZ);
  w.Doubles({});
}

carotagedata ReadBlock(CrtReader& r) {
  carotagedata log;
  log.Title = r.String();
  log.Position = r.Double();
  log.WidthPercent = r.Double();
  log.Kind = r.Int();
  log.Norming = r.Int();
  log.DataIndex = r.Int();
  log.LogScale = r.Bool();
  log.Name = r.String();
  log.LeftEdge = r.Double();
  log.RightEdge = r.Double();
  log.Samples = r.Pairs();
  log.Colors = r.Ints();
  log.Patterns = r.Ints();
  log.LayerNames = r.Strings();
  log.ShownMin = r.Double();
  log.ShownMax = r.Double();
  log.Color = r.Int();
  log.Reference = r.Double();
  log.Thicknesses = r.Doubles();
  log.Bottoms = r.Doubles();
  log.Spare3 = r.Double();
  r.Skip(BlockReserved);
  const double x = r.Double(), y = r.Double();
  // A missing X falls back to Position and a missing Y to 0, so the log still has a place in plan.
  log.X = IsMissing(x) ? log.Position : x;
  log.Y = IsMissing(y) ? 0.0 : y;
  log.AngleXZ = r.Double();
  log.AngleYZ = r.Double();
  const double angleXZAgain = r.Double();
  if (!IsMissing(angleXZAgain)) log.AngleXZ = angleXZAgain;
  if (IsMissing(log.AngleXZ)) log.AngleXZ = 0;
  if (IsMissing(log.AngleYZ)) log.AngleYZ = 0;
  // The trailing array is read only to stay aligned with the next block.
  r.Doubles();
  return log;
}

void ScaleLengths(carotagedata& log, double factor) {
  // Position, layer depths and sample depths are scaled; X and Y stay as read.
  log.Position *= factor;
  for (double& b : log.Bottoms) b *= factor;
  for (double& t : log.Thicknesses) t *= factor;
  for (complexM& s : log.Samples) s.re *= factor;
}

// Per-layer entries (one per bottom) become per-pair entries; entries already per pair stay.
template <class T>
void ToPairEntries(std::vector<T>& entries, std::size_t n) {
  // Entries already one per pair stay as they are. Otherwise, with n = 2, entries a, b become a,
  // a, b, b, and missing layers get default entries.
  if (entries.size() == 2 * n) return;
  std::vector<T> perPair(2 * n);
  for (std::size_t j = 0; j < n && j < entries.size(); ++j) perPair[2 * j] = perPair[2 * j + 1] = entries[j];
  entries = std::move(perPair);
}

// Column logs written per layer (two pairs per bottom, or no pairs) get the list form. Each log is
// tested by itself, so that a curve in front does not leave the columns behind it per layer.
void ToListForm(arcar& list) {
  for (carotagedata& log : list) {
    const bool pairsPerBottom = log.Samples.size() == 2 * log.Bottoms.size();
    // Curves (kinds outside 1..3), and columns whose pair count fits neither test, are left as
    // read.
    if (log.Kind < 1 || log.Kind > 3 || !(pairsPerBottom || log.Samples.empty())) continue;
    const arofdoubleM depths = PairDepthsFromBottoms(log.Bottoms);
    log.Samples.resize(depths.size());
    // Only the depths are replaced; the values of the leading pairs survive the resize.
    for (std::size_t i = 0; i < depths.size(); ++i) log.Samples[i].re = depths[i];
    ToPairEntries(log.Colors, log.Bottoms.size());
    ToPairEntries(log.Patterns, log.Bottoms.size());
    ToPairEntries(log.LayerNames, log.Bottoms.size());
  }
}

// Why fileName is refused as a borehole-log file; a LAS well-log file is pointed to where its
// curves are imported.
std::string NotACarotageFile(const std::string& fileName) {
  std::string why = "\"" + fileName + "\" is not a borehole-log file (.crt).";
  std::string extension = std::filesystem::path(fileName).extension().string();
  // The extension is lowercased so that .LAS and .Las get the same hint.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".las")
    why += " LAS well logs are imported as curves in the borehole editor: Boreholes > \"Create/Edit borehole "
           "data\", then \"Logging mode(graphic)\" on a lithology column.";
  return why;
}

}  // namespace

bool SaveCarotageFile(const std::string& fileName, arcar& list, std::string& error) {
  CrtWriter w;
  w.Double(FileMarker);
  w.Reserved(HeaderReserved);
  w.Double(1);
  w.Int(static_cast<int32_t>(list.size()));
  for (carotagedata& log : list) {
    // This writes into the caller's list, so the filled-in title stays after saving.
    if (log.Title.empty()) log.Title = FormatNumber(log.Position, 0, 1);
    WriteBlock(w, log);
  }
  const std::vector<double>& records = w.Records();
  // The records are written as raw doubles in host byte order, the same bytes LoadCarotageFile
  // reads back.
  return WriteFileAtomically(
      fileName, std::string_view(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(double)), error);
}

bool LoadCarotageFile(const std::string& fileName, arcar& list, bool listForm, std::string& error) {
  // The size and the marker are checked before the records are read, straight into place.
  BoundedFile file;
  if (!file.Open(fileName, kDataFileBound, error)) return false;
  double marker = 0;
  if (!file.ReadAt(0, &marker, sizeof marker, error)) return false;
  // A size that is not a whole number of doubles, or a different first value, is refused before
  // anything else is read.
  if (file.Size() % sizeof(double) != 0 || marker != FileMarker) {
    error = NotACarotageFile(fileName);
    return false;
  }
  std::vector<double> records(file.Size() / sizeof(double));
  if (!file.ReadAt(0, records.data(), file.Size(), error)) return false;
  CrtReader r(std::span<const double>(records).subspan(1));
  r.Skip(HeaderReserved);
  const double unit = r.Double();
  // A flag of 1, or a missing flag, leaves lengths as read; any other value makes ScaleLengths
  // multiply them by 1000.
  const double factor = unit == 1 || IsMissing(unit) ? 1.0 : 1000.0;
  // Each log block takes at least MinBlockRecords records, and that is the per-element size passed
  // to Count for the log count.
  arcar read(r.Count(MinBlockRecords));
  for (carotagedata& log : read) log = ReadBlock(r);
  // Failure is checked once, after all blocks, and list is replaced only when every step has
  // succeeded.
  if (r.Failed()) {
    error = "\"" + fileName + "\" is a damaged borehole-log file: " + r.Error();
    return false;
  }
  for (carotagedata& log : read) ScaleLengths(log, factor);
  if (listForm) ToListForm(read);
  PrepareCarotageValues(read);
  list = std::move(read);
  return true;
}

}  // namespace pelvanor::survey
