/*
 * Encodes the drawing elements of style strings as integer fields joined by a separator, and
 * decodes them back. Each reader copies the target element, fills the copy through ReadInts and
 * assigns it only on success, so a failed field leaves the element untouched. ReadInts parses
 * every field before storing any. SplitFields and JoinFields are inverses that keep empty fields,
 * so each field keeps a fixed position.
 */
#include "chartext/style_elements.h"

#include <algorithm>
#include <cmath>

#include "platform/chart/chart_number.h"

namespace pelvanor::chartext {

namespace {


// Reads the integer fields of an element into the given targets, all or nothing.
bool ReadInts(const std::vector<std::string_view>& fields, const std::vector<int*>& targets) {
  // All values are gathered first and stored only after every field has parsed, so a failure
  // partway changes no target.
  std::vector<int> values;
  // Only the shorter of the two lists is read: extra fields are ignored, and targets without a
  // field keep their value.
  for (size_t i = 0; i < std::min(fields.size(), targets.size()); ++i) {
    int v = 0;
    if (!ReadElementInt(fields[i], v)) return false;
    values.push_back(v);
  }
  for (size_t i = 0; i < values.size(); ++i) *targets[i] = values[i];
  return true;
}

// Booleans travel as integer fields; these adapters let ReadInts fill them.
struct BoolField {
  bool& target;
  int value;
  // Starts from the current boolean, so an absent field leaves it as it was. Store must be called
  // only after a successful read.
  explicit BoolField(bool& b) : target(b), value(b ? 1 : 0) {}
  void Store() { target = value != 0; }
};

}  // namespace

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    // Example: "a##b" gives "a", "" and "b", and an empty text gives one empty field. The last
    // field runs to the end of the text.
    fields.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return fields;
    start = at + 1;
  }
}

std::string JoinFields(const std::vector<std::string>& fields, char separator) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) text += separator;
    text += fields[i];
  }
  return text;
}

std::string IntText(int value) { return std::to_string(value); }
std::string BoolText(bool value) { return value ? "1" : "0"; }

std::string ReplaceCharByBlank(std::string_view text, char character) {
  std::string result(text);
  std::replace(result.begin(), result.end(), character, ' ');
  return result;
}

bool ReadElementInt(std::string_view field, int& value) {
  const double number = chart::ParseChartNumber(field);
  // MissingValue is what the number parser returns for text that is not a number.
  if (number == MissingValue) return false;
  // nearbyint follows the current rounding mode, which by default is to nearest with ties to even:
  // "2,5" gives 2 and "3,5" gives 4.
  const double rounded = std::nearbyint(number);
  // Checked before the cast, because converting an out-of-range double to int is undefined.
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return false;
  value = static_cast<int>(rounded);
  return true;
}

std::string BrushToText(const TChartBrush& brush) {
  return JoinFields({IntText(brush.Color), IntText(brush.Style)}, '#');
}

bool BrushFromText(std::string_view text, TChartBrush& brush) {
  TChartBrush read = brush;
  if (!ReadInts(SplitFields(text, '#'), {&read.Color, &read.Style})) return false;
  brush = read;
  return true;
}

std::string GradientToText(const TChartGradient& g) {
  return JoinFields({IntText(g.Balance), IntText(g.Direction), IntText(g.RadialX), IntText(g.MidColor),
                     IntText(g.EndColor), IntText(g.RadialY), IntText(g.StartColor), BoolText(g.Visible)},
                    '$');
}

bool GradientFromText(std::string_view text, TChartGradient& gradient) {
  TChartGradient read = gradient;
  BoolField visible(read.Visible);
  if (!ReadInts(SplitFields(text, '$'), {&read.Balance, &read.Direction, &read.RadialX, &read.MidColor,
                                         &read.EndColor, &read.RadialY, &read.StartColor, &visible.value}))
    return false;
  visible.Store();
  gradient = read;
  return true;
}

std::string PenToText(const TChartPen& p) {
  return JoinFields({IntText(p.Color), BoolText(p.SmallDots), IntText(p.EndStyle), BoolText(p.Visible),
                     IntText(p.Style), IntText(p.Mode), IntText(p.Width)},
                    '&');
}

bool PenFromText(std::string_view text, TChartPen& pen) {
  TChartPen read = pen;
  BoolField smallDots(read.SmallDots), visible(read.Visible);
  if (!ReadInts(SplitFields(text, '&'), {&read.Color, &smallDots.value, &read.EndStyle, &visible.value,
                                         &read.Style, &read.Mode, &read.Width}))
    return false;
  smallDots.Store();
  visible.Store();
  pen = read;
  return true;
}

std::string ShadowToText(const TTeeShadow& s) {
  // The first field is the larger of the two sizes, followed by the separate sizes.
  return JoinFields({IntText(std::max(s.HorizSize, s.VertSize)), IntText(s.Color), IntText(s.HorizSize),
                     IntText(s.Transparency), IntText(s.VertSize)},
                    '@');
}

bool ShadowFromText(std::string_view text, TTeeShadow& shadow) {
  TTeeShadow read = shadow;
  int size = std::max(read.HorizSize, read.VertSize);
  const auto fields = SplitFields(text, '@');
  if (!ReadInts(fields, {&size, &read.Color, &read.HorizSize, &read.Transparency, &read.VertSize})) return false;
  // The size sets both; the separate sizes behind it, when present, take their place.
  if (fields.size() < 3) read.HorizSize = size;
  if (fields.size() < 5) read.VertSize = size;
  shadow = read;
  return true;
}

std::string FontToText(const TTeeFont& f) {
  std::string style = BoolText(f.Bold) + BoolText(f.Italic) + BoolText(f.Underline) + BoolText(f.StrikeOut);
  std::string name = f.Name;
  // Blanks in the font name are written as "*", and FontFromText turns them back.
  std::replace(name.begin(), name.end(), ' ', '*');
  // The seventh field is always "0", and the gradient nests its own "$" fields inside a single "^"
  // field.
  return JoinFields({IntText(f.Charset), IntText(f.Color), IntText(f.Height), IntText(f.InterCharSize), IntText(f.Size),
                     IntText(f.PixelsPerInch), "0", IntText(f.Pitch), GradientToText(f.Gradient), style, name},
                    '^');
}

bool FontFromText(std::string_view text, TTeeFont& font) {
  TTeeFont read = font;
  const auto fields = SplitFields(text, '^');
  // Fields 6 and 7 (pixels per inch and a constant) are written but not read.
  std::vector<std::string_view> ints(fields.begin(), fields.begin() + std::min<size_t>(fields.size(), 5));
  if (!ReadInts(ints, {&read.Charset, &read.Color, &read.Height, &read.InterCharSize, &read.Size})) return false;
  if (fields.size() > 7 && !ReadElementInt(fields[7], read.Pitch)) return false;
  if (fields.size() > 8 && !GradientFromText(fields[8], read.Gradient)) return false;
  if (fields.size() > 9) {
    const std::string_view style = fields[9];
    bool* flags[] = {&read.Bold, &read.Italic, &read.Underline, &read.StrikeOut};
    // Four characters of "1" or "0", in Bold, Italic, Underline, StrikeOut order. A short string
    // clears the missing flags, so "10" sets only Bold.
    for (size_t i = 0; i < 4; ++i) *flags[i] = i < style.size() && style[i] == '1';
  }
  if (fields.size() > 10) {
    read.Name = std::string(fields[10]);
    std::replace(read.Name.begin(), read.Name.end(), '*', ' ');
  }
  // Charset is forced into 0 to 255 whatever the field held; 300 becomes 255.
  read.Charset = std::clamp(read.Charset, 0, 255);
  font = read;
  return true;
}

}  // namespace pelvanor::chartext
