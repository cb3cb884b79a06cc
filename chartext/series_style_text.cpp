/*
 * Converts a chart series' look to and from the "~"-separated style string, and loads that string
 * from the settings file. CommonFields and ReadCommonFields share fixed positions 1 to 41, and
 * field 42 holds the series type name. A tail follows whose layout depends on whether the series
 * has a pointer, is an error series or is a high-low series. Reading goes through a
 * TStyleFieldReader into a TSeriesStyle copy, which is stored into the series only when every
 * present field read cleanly. LoadSeriesStyle finds the key in the settings file and passes its
 * value to SeriesStyleFromText.
 */
#include "chartext/series_style_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "chartext/style_elements.h"
#include "chartext/style_field_reader.h"
#include "numerics/text_lines.h"

namespace pelvanor::chartext {

using namespace chart;

namespace {

// The number of fields up to and including the type name, which sits at 1-based position 42.
constexpr size_t CommonFieldCount = 42;

std::string Lower(std::string_view text) {
  std::string result(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
  return result;
}


// The part of a series that its style string carries; read into a copy, then stored at once.
struct TSeriesStyle {
  TColor SeriesColor;
  bool ColorEachPoint;
  TChartBrush Brush;
  TChartPen Pen;
  int Cursor;
  TSeriesMarks Marks;
  bool SinglePoint;
  bool ShowErrorBars;
  // Empty when the series has no pointer. The reader takes the pointer-tail layout from this, and
  // StoreInto writes it back only if the series has a pointer.
  std::optional<TSeriesPointer> Pointer;
  TChartPen ErrorPen;
  // Stay zero for series that are not error series, and StoreInto writes them only into an error
  // series.
  int ErrorStyle = 0, ErrorWidth = 0, ErrorWidthUnits = 0;
  TChartBrush HighBrush, LowBrush;
  TChartPen HighPen, LowPen;
  int Transparency;

  // Starts as a snapshot of the series, so fields missing from the string keep the series' current
  // values.
  explicit TSeriesStyle(const TChartSeries& s)
      : SeriesColor(s.SeriesColor), ColorEachPoint(s.ColorEachPoint), Brush(s.Brush), Pen(s.Pen), Cursor(s.Cursor),
        Marks(s.Marks), SinglePoint(s.SinglePoint), ShowErrorBars(s.ShowErrorBars), Transparency(s.Transparency) {
    if (const TSeriesPointer* p = s.PointerOrNull()) Pointer = *p;
    // The kind-specific members are copied only when the series is of the matching kind.
    if (const auto* e = dynamic_cast<const TErrorSeries*>(&s)) {
      ErrorPen = e->ErrorPen;
      ErrorStyle = e->ErrorStyle;
      ErrorWidth = e->ErrorWidth;
      ErrorWidthUnits = e->ErrorWidthUnits;
    }
    if (const auto* h = dynamic_cast<const THighLowSeries*>(&s)) {
      HighBrush = h->HighBrush;
      HighPen = h->HighPen;
      LowBrush = h->LowBrush;
      LowPen = h->LowPen;
    }
  }

  // Writes back every member the constructor took. The kind-specific blocks repeat the
  // constructor's casts, so a series without those members gets nothing written to them.
  void StoreInto(TChartSeries& s) const {
    s.SeriesColor = SeriesColor;
    s.ColorEachPoint = ColorEachPoint;
    s.Brush = Brush;
    s.Pen = Pen;
    s.Cursor = Cursor;
    s.Marks = Marks;
    s.SinglePoint = SinglePoint;
    s.ShowErrorBars = ShowErrorBars;
    if (TSeriesPointer* p = s.PointerOrNull(); p && Pointer) *p = *Pointer;
    if (auto* e = dynamic_cast<TErrorSeries*>(&s)) {
      e->ErrorPen = ErrorPen;
      e->ErrorStyle = ErrorStyle;
      e->ErrorWidth = ErrorWidth;
      e->ErrorWidthUnits = ErrorWidthUnits;
    }
    if (auto* h = dynamic_cast<THighLowSeries*>(&s)) {
      h->HighBrush = HighBrush;
      h->HighPen = HighPen;
      h->LowBrush = LowBrush;
      h->LowPen = LowPen;
    }
    s.Transparency = Transparency;
  }
};

std::vector<std::string> CommonFields(const TChartSeries& s) {
  const TSeriesMarks& m = s.Marks;
  const TMarksCallout& c = m.Callout;
  // The order must match ReadCommonFields one for one, with vector index i being field i + 1. The
  // type name must stay last, at index 41, because the reader looks for it at field 42.
  return {IntText(s.SeriesColor), IntText(s.SeriesColor), BoolText(s.ColorEachPoint), BrushToText(s.Brush),
          PenToText(s.Pen), IntText(s.Cursor), IntText(m.Angle), PenToText(m.Arrow), IntText(m.ArrowLength),
          IntText(c.Length), BoolText(c.Visible), PenToText(c.Arrow), IntText(c.ArrowHead), IntText(c.ArrowHeadSize),
          IntText(c.Distance), IntText(c.Style), IntText(c.Brush.Color), BrushToText(c.Brush), IntText(c.HorizSize),
          PenToText(c.Pen), IntText(c.VertSize), PenToText(c.Pen), GradientToText(c.Gradient), IntText(m.BackColor),
          IntText(m.Bevel), IntText(m.BevelWidth), BrushToText(m.Brush), BoolText(m.Clip), IntText(m.Color),
          FontToText(m.Font), PenToText(m.Frame), GradientToText(m.Gradient), BoolText(m.MultiLine),
          IntText(m.ShapeStyle), IntText(m.Style), BoolText(m.Visible), PenToText(m.Frame), IntText(m.Transparency),
          ShadowToText(m.Shadow), BoolText(s.SinglePoint), BoolText(m.Transparent), s.TypeName()};
}

void ReadCommonFields(TStyleFieldReader& r, TSeriesStyle& s) {
  TSeriesMarks& m = s.Marks;
  TMarksCallout& c = m.Callout;
  // Each read targets the copy. An absent field keeps the snapshot value, and a field that does
  // not read marks the reader as spoilt.
  r.Int(1, s.SeriesColor);
  r.Int(2, s.SeriesColor);
  r.Bool(3, s.ColorEachPoint);
  r.Brush(4, s.Brush);
  r.Pen(5, s.Pen);
  r.Int(6, s.Cursor);
  // A value such as 40000 reads as an integer but is rejected here, which spoils the whole string
  // so that nothing is stored.
  if (s.Cursor < -32768 || s.Cursor > 32767) r.Spoil();  // not a 16-bit cursor number
  r.Int(7, m.Angle);
  r.Pen(8, m.Arrow);
  r.Int(9, m.ArrowLength);
  r.Int(10, c.Length);
  r.Bool(11, c.Visible);
  r.Pen(12, c.Arrow);
  r.Int(13, c.ArrowHead);
  r.Int(14, c.ArrowHeadSize);
  r.Int(15, c.Distance);
  r.Int(16, c.Style);
  r.Int(17, c.Brush.Color);
  r.Brush(18, c.Brush);
  r.Int(19, c.HorizSize);
  r.Pen(20, c.Pen);
  r.Int(21, c.VertSize);
  r.Pen(22, c.Pen);
  r.Gradient(23, c.Gradient);
  r.Int(24, m.BackColor);
  r.Int(25, m.Bevel);
  r.Int(26, m.BevelWidth);
  r.Brush(27, m.Brush);
  r.Bool(28, m.Clip);
  r.Int(29, m.Color);
  r.Font(30, m.Font);
  r.Pen(31, m.Frame);
  r.Gradient(32, m.Gradient);
  r.Bool(33, m.MultiLine);
  r.Int(34, m.ShapeStyle);
  r.Int(35, m.Style);
  r.Bool(36, m.Visible);
  r.Pen(37, m.Frame);
  r.Int(38, m.Transparency);
  r.Shadow(39, m.Shadow);
  r.Bool(40, s.SinglePoint);
  r.Bool(41, m.Transparent);
}

std::vector<std::string> PointerFields(const TSeriesPointer& p) {
  return {IntText(p.Brush.Color), BrushToText(p.Brush), BoolText(p.Dark3D), GradientToText(p.Gradient),
          IntText(p.HorizSize), PenToText(p.Pen), IntText(p.Style), IntText(p.VertSize), BoolText(p.Visible),
          PenToText(p.Pen)};
}

// Positions count from first, in PointerFields' order, so the pointer fields start right after the
// "1" flag.
void ReadPointerFields(TStyleFieldReader& r, size_t first, TSeriesPointer& p) {
  r.Int(first, p.Brush.Color);
  r.Brush(first + 1, p.Brush);
  r.Bool(first + 2, p.Dark3D);
  r.Gradient(first + 3, p.Gradient);
  r.Int(first + 4, p.HorizSize);
  r.Pen(first + 5, p.Pen);
  r.Int(first + 6, p.Style);
  r.Int(first + 7, p.VertSize);
  r.Bool(first + 8, p.Visible);
  r.Pen(first + 9, p.Pen);
}

// Whether a string written for the given type name may be applied to the series.
bool TypeFits(const TChartSeries& series, std::string_view typeName) {
  // An exact type-name match fits. Otherwise the lowercased type name must occur inside the
  // lowercased class name, and an empty name never fits this way.
  if (series.TypeName() == typeName) return true;
  const std::string word = Lower(typeName);
  return !word.empty() && Lower(series.ClassName()).find(word) != std::string::npos;
}

std::string Trim(std::string_view text) {
  // Only space, tab, CR and LF count as blanks; other whitespace is kept.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string SeriesStyleToText(const TChartSeries* series) {
  if (!series) return {};
  std::vector<std::string> fields = CommonFields(*series);
  const TSeriesPointer* pointer = series->PointerOrNull();
  // Tail layout: a pointer series adds its line pen at field 43, an error series adds four fields
  // from 43, and a high-low series adds five. Then come the pointer flag, the ten pointer fields
  // if the flag is set, DrawEvery and the error-bar word.
  if (pointer) {
    fields.push_back(PenToText(series->Pen));  // LinePen
  } else if (const auto* e = dynamic_cast<const TErrorSeries*>(series)) {
    for (std::string f :
         {PenToText(e->ErrorPen), IntText(e->ErrorStyle), IntText(e->ErrorWidth), IntText(e->ErrorWidthUnits)})
      fields.push_back(f);
  } else if (const auto* h = dynamic_cast<const THighLowSeries*>(series)) {
    for (std::string f : {BrushToText(h->HighBrush), PenToText(h->HighPen), BrushToText(h->LowBrush),
                          PenToText(h->LowPen), IntText(h->Transparency)})
      fields.push_back(f);
  }
  // A "1" flag is followed by ten pointer fields, a "0" flag by nothing; the reader uses the flag
  // to find where DrawEvery is.
  if (pointer) {
    fields.push_back("1");
    for (std::string& f : PointerFields(*pointer)) fields.push_back(std::move(f));
  } else {
    fields.push_back("0");
  }
  fields.push_back(IntText(series->Marks.DrawEvery));
  fields.push_back(series->ShowErrorBars ? "iserr" : "isnerr");
  return JoinFields(fields, '~');
}

bool SeriesStyleFromText(TChartSeries* series, std::string_view text) {
  // Only a null series or empty text count as failure. Every later early return reports true with
  // nothing applied.
  if (!series || text.empty()) return false;
  const std::string trimmed = Trim(text);
  TStyleFieldReader r(SplitFields(trimmed, '~'));
  // A string too short to hold the type name at field 42 is ignored.
  if (r.Count() < CommonFieldCount) return true;
  const std::string_view typeName = r.Word(CommonFieldCount);
  // A type name containing "error", in any case, is never applied, even when it fits the series.
  if (!TypeFits(*series, typeName) || Lower(typeName).find("error") != std::string::npos) return true;

  TSeriesStyle style(*series);
  ReadCommonFields(r, style);
  if (style.Pointer) {
    // For a pointer series, field 43 is the line pen. It is read into the series pen itself, which
    // replaces the value field 5 gave.
    r.Pen(43, style.Pen);  // LinePen is the series pen
    size_t p = 44;
    // Example: with "1" at field 44, the pointer fields are 45 to 54 and DrawEvery is at 55; with
    // "0", DrawEvery is at 45.
    if (r.Word(p) == "1") {
      ReadPointerFields(r, p + 1, *style.Pointer);
      p += 10;
    }
    if (r.Has(p + 1)) r.Int(p + 1, style.Marks.DrawEvery);
  } else if (dynamic_cast<const TErrorSeries*>(series)) {
    r.Pen(43, style.ErrorPen);
    r.Int(44, style.ErrorStyle);
    r.Int(45, style.ErrorWidth);
    r.Int(46, style.ErrorWidthUnits);
    // The error tail is fields 43 to 46, then the pointer flag at 47 and DrawEvery at 48.
    if (r.Has(48)) r.Int(48, style.Marks.DrawEvery);
  } else if (dynamic_cast<const THighLowSeries*>(series)) {
    r.Brush(43, style.HighBrush);
    r.Pen(44, style.HighPen);
    r.Brush(45, style.LowBrush);
    r.Pen(46, style.LowPen);
    // Field 47 is the series transparency, which no common field carries.
    r.Int(47, style.Transparency);
    // The high-low tail is fields 43 to 47, then the flag at 48 and DrawEvery at 49.
    if (r.Has(49)) r.Int(49, style.Marks.DrawEvery);
  }
  const bool hasTail = style.Pointer || dynamic_cast<const TErrorSeries*>(series) ||
                       dynamic_cast<const THighLowSeries*>(series);
  // Every field is scanned, so a matching word anywhere sets the flag and the last match wins. A
  // series without a tail keeps its ShowErrorBars.
  if (hasTail)
    for (size_t n = 1; n <= r.Count(); ++n) {
      const std::string_view word = r.Word(n);
      if (word.find("isnerr") != std::string_view::npos) style.ShowErrorBars = false;
      else if (word.find("iserr") != std::string_view::npos) style.ShowErrorBars = true;
    }
  // Only a clean read is stored, and all at once; a spoilt string leaves the series as it was.
  if (r.Ok()) style.StoreInto(*series);
  return true;
}

// Captures the series' current look in the format that SeriesStyleFromText reads.
void KeepDefaultStyle(TChartSeries& series) { series.DefaultStyle = SeriesStyleToText(&series); }

void LoadSeriesStyle(const std::filesystem::path& settingsFile, const std::string& group, TChartSeries& series,
                     bool disabled) {
  if (disabled) return;
  TextLines lines;
  std::string error;
  // A file that cannot be read within the text-lines bounds ends the load without any effect.
  if (!ReadTextLines(settingsFile.string(), lines, error, kSmallTextBound, kMaxSmallTextLines)) return;
  // The wanted names are lowercased once here and each line's names before comparing, so matching
  // ignores case.
  const std::string section = Lower(group + "_serie"), key = Lower("ser_" + series.TypeName());
  bool inSection = false;
  for (const std::string_view line : lines) {
    const std::string trimmed = Trim(line);
    // A bracketed line starts a section, and any other section turns matching off until the wanted
    // one appears again.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      inSection = Lower(Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2))) == section;
      continue;
    }
    const auto equals = trimmed.find('=');
    // Skips lines outside the section, lines without "=", and lines with another key.
    if (!inSection || equals == std::string::npos || Lower(Trim(trimmed.substr(0, equals))) != key) continue;
    const std::string value = Trim(trimmed.substr(equals + 1));
    // The first matching key ends the search, even when its value is empty and nothing is applied.
    if (!value.empty()) SeriesStyleFromText(&series, value);
    return;
  }
}

}  // namespace pelvanor::chartext
