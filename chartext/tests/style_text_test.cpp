/*
 * Tests the text forms of chart styles: single elements (pen, font, shadow, gradient, brush), the
 * '~'-separated style string of a series, and the settings string of an axis. Each test writes a
 * styled object to text, reads it into a fresh object and compares the two. It then feeds short,
 * malformed or foreign strings and checks that the target keeps its earlier text. Fields and Join
 * convert between a string and its field list, so a test can edit single fields by index. Restyle
 * moves a series far from its defaults, so a round trip that drops a field shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "chartext/axis_settings_text.h"
#include "chartext/series_style_text.h"
#include "chartext/style_elements.h"

namespace pelvanor::chartext {
namespace {

using namespace chart;

// Copies each '~'-separated piece into its own string, so a test can index, replace or drop fields
// and then rebuild the text with Join.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  for (auto f : SplitFields(text, '~')) fields.emplace_back(f);
  return fields;
}

// Puts '~' only between fields, none before the first or after the last, so an edited field list
// becomes a style string again; an empty list gives an empty string.
std::string Join(const std::vector<std::string>& fields) {
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "~" : "") + fields[i];
  return text;
}

// A horizontal line series: another type name, a class name that contains "line".
class THorizLineSeries : public TLineSeries {
 public:
  // The type name differs from the line series', but the class name still contains "line";
  // DefaultColourAndTypeRules relies on both overrides.
  std::string TypeName() const override { return "Horiz. Line"; }
  std::string ClassName() const override { return "THorizLineSeries"; }
};

TEST(StyleElements, RoundTripsAndRejectsBadFields) {
  TChartPen pen{RGBColor(1, 2, 3), true, esFlat, false, psDashDot, pmXor, 3};
  TChartPen penBack;
  ASSERT_TRUE(PenFromText(PenToText(pen), penBack));
  EXPECT_EQ(penBack, pen);
  // The pen text lists its seven members in initializer order, joined by '&'; the colour field is
  // 197121 = 1 + 2·256 + 3·65536 for RGBColor(1, 2, 3).
  EXPECT_EQ(PenToText(pen), "197121&1&2&0&3&14&3");

  TTeeFont font;
  font.Name = "Courier New";
  font.Size = 11;
  font.Bold = font.StrikeOut = true;
  font.Gradient.Visible = true;
  font.Color = -16777208;  // a system colour
  const std::string text = FontToText(font);
  // Field 10 of the '^'-separated font text holds the name with its space written as '*'; field 9
  // reads 1001 when only Bold and StrikeOut are set.
  EXPECT_EQ(SplitFields(text, '^')[10], "Courier*New");
  EXPECT_EQ(SplitFields(text, '^')[9], "1001");
  TTeeFont fontBack;
  ASSERT_TRUE(FontFromText(text, fontBack));
  EXPECT_EQ(fontBack, font);

  TTeeShadow shadow{clRed, 3, 40, 5};
  TTeeShadow shadowBack;
  ASSERT_TRUE(ShadowFromText(ShadowToText(shadow), shadowBack));
  EXPECT_EQ(shadowBack, shadow);
  // The shadow text starts with the last initializer, 5, followed by '@'.
  EXPECT_EQ(ShadowToText(shadow).substr(0, 2), "5@");

  TChartGradient gradient{30, gdRadial, 4, clNone, clDefault, 6, clBlue, true};
  TChartGradient gradientBack;
  ASSERT_TRUE(GradientFromText(GradientToText(gradient), gradientBack));
  EXPECT_EQ(gradientBack, gradient);

  // Numbers with decimals round; a word that does not read leaves the element unchanged.
  TChartBrush brush;
  // "2,6" is read with a comma as the decimal mark and rounds to 3, so the brush gets colour 255
  // and style 3.
  ASSERT_TRUE(BrushFromText("255#2,6", brush));
  EXPECT_EQ(brush, (TChartBrush{255, 3}));
  // Each failed read returns false, and the next two checks confirm that brush and penBack kept
  // their earlier values.
  EXPECT_FALSE(BrushFromText("abc#1", brush));
  EXPECT_FALSE(PenFromText("1&0&x&1&0&4&1", penBack));
  EXPECT_EQ(brush, (TChartBrush{255, 3}));
  EXPECT_EQ(penBack, pen);
}

// Gives a series a look far from its defaults.
void Restyle(TChartSeries& s) {
  s.SeriesColor = RGBColor(10, 20, 30);
  s.ColorEachPoint = true;
  s.Brush = {clGreen, bsCross};
  s.Pen = {clBlue, false, esSquare, true, psDash, pmCopy, 2};
  s.Cursor = -21;
  s.Marks.Visible = true;
  s.Marks.Style = smsXValue;
  s.Marks.Font.Name = "Courier New";
  s.Marks.Callout.Brush.Color = clGray;
  s.Marks.Shadow = {clSilver, 2, 10, 4};
  s.Marks.DrawEvery = 3;
  // Toggled rather than set, so the value differs from the default whatever that default is.
  s.SinglePoint = !s.SinglePoint;
  s.ShowErrorBars = true;
  // PointerOrNull is null for kinds without a pointer, such as the high-low series, whose string
  // then writes "0" in its pointer field.
  if (TSeriesPointer* p = s.PointerOrNull()) {
    p->Style = psDiagCross;
    p->HorizSize = 7;
    p->Visible = true;
    p->Brush.Color = 0x00FFFF;
  }
  // Only a high-low string's tail carries these brushes, pens and the transparency.
  if (auto* h = dynamic_cast<THighLowSeries*>(&s)) {
    h->HighBrush = {clGreen, bsDiagCross};
    h->HighPen = {clRed, false, esFlat, true, psDot, pmCopy, 3};
    h->LowBrush = {clBlue, bsSolid};
    h->LowPen.Visible = false;
    h->Transparency = 40;
  }
}

TEST(SeriesStyleText, HighLowTail) {
  THighLowSeries styled;
  Restyle(styled);
  const auto fields = Fields(SeriesStyleToText(&styled));
  // Fields 0 to 40 are shared by all kinds and field 41 is the type name. Fields 42 to 49 are the
  // high-low tail, which ends with the pointer "0", DrawEvery and the error-bar flag.
  ASSERT_EQ(fields.size(), 50u);
  EXPECT_EQ(fields[41], "High-Low");
  // Brush text is colour, '#', style: clGreen and bsDiagCross give 32768 and 7.
  EXPECT_EQ(fields[42], "32768#7");             // HighBrush
  EXPECT_EQ(fields[43], "255&0&2&1&2&4&3");     // HighPen
  EXPECT_EQ(fields[44], "16711680#0");          // LowBrush
  EXPECT_EQ(fields[45], PenToText(styled.LowPen));
  EXPECT_EQ(fields[46], "40");                  // Transparency
  EXPECT_EQ(fields[47], "0");                   // no pointer
  EXPECT_EQ(fields[48], "3");                   // DrawEvery
  EXPECT_EQ(fields[49], "iserr");

  THighLowSeries back;
  ASSERT_TRUE(SeriesStyleFromText(&back, Join(fields)));
  EXPECT_EQ(back.HighBrush, styled.HighBrush);
  EXPECT_EQ(back.HighPen, styled.HighPen);
  EXPECT_EQ(back.LowBrush, styled.LowBrush);
  EXPECT_EQ(back.LowPen, styled.LowPen);
  EXPECT_EQ(back.Transparency, 40);
  EXPECT_EQ(back.Marks.DrawEvery, 3);
  EXPECT_TRUE(back.ShowErrorBars);

  // A string that ends after the tail keeps DrawEvery; a bad tail element changes nothing.
  THighLowSeries shortTail;
  // With 47 fields the text ends right after Transparency. The high-low elements are still
  // applied, but DrawEvery keeps its default of 1.
  SeriesStyleFromText(&shortTail, Join({fields.begin(), fields.begin() + 47}));
  EXPECT_EQ(shortTail.HighPen, styled.HighPen);
  EXPECT_EQ(shortTail.Marks.DrawEvery, 1);
  // One unreadable element in the tail makes the whole string refused, common fields included,
  // which comparing the full texts checks.
  auto bad = fields;
  bad[44] = "x#1";
  THighLowSeries untouched;
  const std::string before = SeriesStyleToText(&untouched);
  SeriesStyleFromText(&untouched, Join(bad));
  EXPECT_EQ(SeriesStyleToText(&untouched), before);

  // High-low strings and line strings do not fit each other's series.
  TLineSeries line;
  const std::string lineBefore = SeriesStyleToText(&line);
  SeriesStyleFromText(&line, Join(fields));
  EXPECT_EQ(SeriesStyleToText(&line), lineBefore);
  TLineSeries styledLine;
  Restyle(styledLine);
  THighLowSeries highLow;
  SeriesStyleFromText(&highLow, SeriesStyleToText(&styledLine));
  EXPECT_EQ(SeriesStyleToText(&highLow), before);
}

TEST(SeriesStyleText, RoundTripForEveryKind) {
  // fields is the expected field count of a kind's string; applies is false for a kind whose
  // strings are never read into a series.
  const struct {
    const char* name;
    std::function<std::unique_ptr<TChartSeries>()> make;
    size_t fields;
    bool applies;
  } kinds[] = {
      {"line", [] { return std::make_unique<TLineSeries>(); }, 56, true},
      {"point", [] { return std::make_unique<TPointSeries>(); }, 56, true},
      {"map", [] { return std::make_unique<TMapSeries>(); }, 45, true},
      {"error", [] { return std::make_unique<TErrorSeries>(); }, 49, false},
      {"area", [] { return std::make_unique<TAreaSeries>(); }, 45, true},
      {"bar", [] { return std::make_unique<TBarSeries>(); }, 45, true},
      {"high-low", [] { return std::make_unique<THighLowSeries>(); }, 50, true},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    auto styled = kind.make();
    Restyle(*styled);
    const std::string text = SeriesStyleToText(styled.get());
    const auto fields = Fields(text);
    EXPECT_EQ(fields.size(), kind.fields);
    // Field 41 holds the type name for every kind.
    EXPECT_EQ(fields[41], styled->TypeName());
    EXPECT_EQ(fields.back(), "iserr");

    auto fresh = kind.make();
    const std::string before = SeriesStyleToText(fresh.get());
    // The read returns true even for the error kind, where it applies nothing.
    EXPECT_TRUE(SeriesStyleFromText(fresh.get(), text));
    // A map string's tail (DrawEvery, the error flag) is written but not read back.
    const auto back = Fields(SeriesStyleToText(fresh.get()));
    // For the 45-field kinds (map, area, bar) only fields 0 to 41 are compared, because their tail
    // is not read back; the other kinds are compared in full.
    const size_t compared = kind.fields == 45 ? 42 : kind.fields;
    // An error string must leave the fresh series at its own text.
    const auto expected = Fields(kind.applies ? text : before);
    EXPECT_EQ(std::vector<std::string>(back.begin(), back.begin() + compared),
              std::vector<std::string>(expected.begin(), expected.begin() + compared));
    // For line and point, the values themselves are checked as well as the text.
    if (kind.applies && kind.fields == 56) {
      EXPECT_EQ(fresh->Marks.Font.Name, "Courier New");
      EXPECT_EQ(fresh->PointerOrNull()->Style, psDiagCross);
      EXPECT_EQ(fresh->Marks.DrawEvery, 3);
      EXPECT_TRUE(fresh->ShowErrorBars);
    }
  }
  // A null series writes an empty string.
  EXPECT_EQ(SeriesStyleToText(nullptr), "");
}

TEST(SeriesStyleText, DefaultColourAndTypeRules) {
  TLineSeries line;
  line.SeriesColor = clDefault;
  const std::string lineText = SeriesStyleToText(&line);
  // With SeriesColor at clDefault, field 0 and field 1 both carry the same clDefault value.
  EXPECT_EQ(Fields(lineText)[0], "536870912");
  EXPECT_EQ(Fields(lineText)[1], "536870912");

  TLineSeries styled;
  Restyle(styled);
  const std::string text = SeriesStyleToText(&styled);
  THorizLineSeries horizontal;
  // THorizLineSeries has the type name "Horiz. Line" yet takes the line string, so the type check
  // also accepts a match on the class name.
  SeriesStyleFromText(&horizontal, text);
  EXPECT_EQ(horizontal.SeriesColor, styled.SeriesColor);  // "line" is in its class name

  TPointSeries point;
  const std::string pointBefore = SeriesStyleToText(&point);
  // A point series refuses a line string even though both write 56 fields.
  SeriesStyleFromText(&point, text);
  EXPECT_EQ(SeriesStyleToText(&point), pointBefore);

  // Strings of error-type series are never applied, also to a series of that class.
  auto errorFields = Fields(text);
  // Both error type names are refused, even by the line series that would otherwise take this
  // string.
  for (const char* type : {"Error Bar", "Error"}) {
    errorFields[41] = type;
    TLineSeries target;
    const std::string targetBefore = SeriesStyleToText(&target);
    SeriesStyleFromText(&target, Join(errorFields));
    EXPECT_EQ(SeriesStyleToText(&target), targetBefore);
  }
  // A null series and an empty string both make the read return false.
  EXPECT_FALSE(SeriesStyleFromText(nullptr, text));
  EXPECT_FALSE(SeriesStyleFromText(&point, ""));
}

TEST(SeriesStyleText, ShortMalformedAndErrorFlagStrings) {
  TLineSeries styled;
  Restyle(styled);
  const auto fields = Fields(SeriesStyleToText(&styled));

  // Each string is read with a true result yet must leave the target as constructed. The cases
  // are: no type name (41 fields), a non-number cursor (field 5), pen text with a letter, a
  // pointer field that does not read, and a cursor of 70000.
  const struct { const char* name; std::vector<std::string> fields; } unchanged[] = {
      {"41 fields", {fields.begin(), fields.begin() + 41}},
      {"bad integer", [&] { auto f = fields; f[5] = "x1"; return f; }()},
      {"bad element", [&] { auto f = fields; f[4] = "1&0&0&1&q&4&1"; return f; }()},
      {"bad pointer", [&] { auto f = fields; f[48] = "1.5.1"; return f; }()},
      {"cursor out of range", [&] { auto f = fields; f[5] = "70000"; return f; }()},
  };
  for (const auto& c : unchanged) {
    SCOPED_TRACE(c.name);
    TLineSeries target;
    const std::string before = SeriesStyleToText(&target);
    EXPECT_TRUE(SeriesStyleFromText(&target, Join(c.fields)));
    EXPECT_EQ(SeriesStyleToText(&target), before);
  }

  // Even with the 56th field still "iserr", an extra last field "isnerr" ends with ShowErrorBars
  // false on a target where it was true.
  auto flags = fields;
  flags.back() = "iserr";
  flags.push_back("isnerr");
  TLineSeries target;
  target.ShowErrorBars = true;
  SeriesStyleFromText(&target, Join(flags));
  EXPECT_FALSE(target.ShowErrorBars);

  // A map string carries "0", DrawEvery and the flag; only fields 1 to 41 are read back.
  TMapSeries map;
  map.Marks.DrawEvery = 5;
  map.ShowErrorBars = true;
  TMapSeries fresh;
  SeriesStyleFromText(&fresh, SeriesStyleToText(&map));
  // DrawEvery 5 and the set flag are written, but the fresh map keeps 1 and false.
  EXPECT_EQ(fresh.Marks.DrawEvery, 1);
  EXPECT_FALSE(fresh.ShowErrorBars);
}

TEST(SeriesStyleText, SettingsFileAndDefaults) {
  TPointSeries styled;
  Restyle(styled);
  const auto dir = std::filesystem::temp_directory_path() / "pelvanor_style_test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "Pelvanor.in";
  // An INI-style file with CRLF line ends. [common] sets the switch ser_Point=1, and the style
  // lies under key SER_POINT in the section named from the prefix plus "_Serie". The case differs
  // from the prefix passed below, so section and key names match regardless of case.
  std::ofstream(file) << "[common]\r\nser_Point=1\r\n[Quorv_PS_Grid_Serie]\r\nSER_POINT=" << SeriesStyleToText(&styled)
                      << "\r\n";
  TPointSeries loaded;
  // With the last argument true, the set switch in [common] stops the load; called without it, the
  // style is applied.
  LoadSeriesStyle(file, "quorv_ps_grid", loaded, true);
  EXPECT_NE(loaded.SeriesColor, styled.SeriesColor);  // the switch is set
  LoadSeriesStyle(file, "quorv_ps_grid", loaded);
  EXPECT_EQ(SeriesStyleToText(&loaded), SeriesStyleToText(&styled));
  TPointSeries untouched;
  // A prefix with no section and a missing file both leave the series as constructed.
  LoadSeriesStyle(file, "quorv_ps_st", untouched);
  LoadSeriesStyle(dir / "missing.in", "quorv_ps_grid", untouched);
  const TPointSeries pristine;
  EXPECT_EQ(SeriesStyleToText(&untouched), SeriesStyleToText(&pristine));
  std::filesystem::remove_all(dir);

  KeepDefaultStyle(loaded);
  EXPECT_EQ(loaded.DefaultStyle, SeriesStyleToText(&loaded));
}

TEST(AxisSettingsText, RoundTripAndFieldCounts) {
  TChartModel chart;
  TChartAxis& axis = chart.LeftAxis;
  axis.Inverted = true;
  axis.Title.Caption = "T, nT";
  axis.Title.Font.Name = "Times New Roman";
  axis.LinLogDecades = 4;
  axis.RoundedLimits = axis.UseMinDecade = true;
  axis.MinDecade = 0.001;
  axis.Increment = 2.5;
  axis.SetMinMax(-1.5e-7, 1234.5);
  axis.FixedAutoMin = -3;
  axis.StartPosition = 10.6;
  axis.DrawRuler = true;
  chart.AxisBehind = false;
  const std::string text = AxisSettingsToText(axis);
  const auto fields = Fields(text);
  // An axis of a chart writes 56 fields; the standalone axis below writes 54, without the last two
  // chart fields.
  ASSERT_EQ(fields.size(), 56u);
  // StartPosition 10.6 is written rounded as 11, MinDecade as 0.001 and Minimum as -1.5E-7. The
  // caption's space becomes '*'. Fields 54 and 55 carry AxisBehind and DrawRuler.
  EXPECT_EQ(fields[24], "11");
  EXPECT_EQ(fields[42], "0.001");
  EXPECT_EQ(fields[49], "-1.5E-7");
  EXPECT_EQ(fields[53], "T,*nT");
  EXPECT_EQ(fields[54], "0");
  EXPECT_EQ(fields[55], "1");
  EXPECT_EQ(Fields(AxisSettingsToText(TChartAxis(true, false))).size(), 54u);

  TChartModel other;
  // The chart fields reach other.AxisBehind through the axis of that chart.
  ASSERT_TRUE(AxisSettingsFromText(other.LeftAxis, text, true));
  EXPECT_TRUE(other.LeftAxis.Inverted);
  EXPECT_DOUBLE_EQ(other.LeftAxis.Minimum, -1.5e-7);
  EXPECT_DOUBLE_EQ(other.LeftAxis.MinDecade, 0.001);
  EXPECT_EQ(other.LeftAxis.Title.Font.Name, "Times New Roman");
  EXPECT_FALSE(other.AxisBehind);
  EXPECT_TRUE(other.LeftAxis.DrawRuler);
  EXPECT_EQ(other.LeftAxis.Title.Caption, "");       // the caption is written, not applied
  EXPECT_DOUBLE_EQ(other.LeftAxis.FixedAutoMin, 0);  // so are the fixed limits
  // The skipped caption and FixedAutoMin are copied over, and both start positions are set to 11.
  // The texts can then match only if every other field came through.
  other.LeftAxis.Title.Caption = axis.Title.Caption;
  other.LeftAxis.FixedAutoMin = axis.FixedAutoMin;
  other.LeftAxis.StartPosition = 11;
  axis.StartPosition = 11;
  EXPECT_EQ(AxisSettingsToText(other.LeftAxis), AxisSettingsToText(axis));
}

TEST(AxisSettingsText, LegacyEmptyCaptionOrientationAndBadStrings) {
  TChartModel chart;
  chart.LeftAxis.DrawRuler = true;
  chart.AxisBehind = false;
  // A stored string of an axis without a caption: field 54 empty, the chart fields behind it.
  const std::string legacy = AxisSettingsToText(chart.LeftAxis);
  // The empty caption shows as "~~" just before AxisBehind (0) and DrawRuler (1).
  ASSERT_NE(legacy.find("~~0~1"), std::string::npos);
  TChartModel target;
  ASSERT_TRUE(AxisSettingsFromText(target.LeftAxis, legacy, false));
  EXPECT_FALSE(target.AxisBehind);
  EXPECT_TRUE(target.LeftAxis.DrawRuler);

  // Without the orientation flag, Horizontal and OtherSide stay.
  TChartAxis standalone(true, true);
  ASSERT_TRUE(AxisSettingsFromText(standalone, legacy, false));
  EXPECT_TRUE(standalone.Horizontal);
  EXPECT_TRUE(standalone.OtherSide);
  // With the flag set, Horizontal is taken from a left-axis string and becomes false.
  ASSERT_TRUE(AxisSettingsFromText(standalone, legacy, true));
  EXPECT_FALSE(standalone.Horizontal);

  // A 54-field string changes neither AxisBehind nor DrawRuler of a chart's axis.
  auto fields = Fields(legacy);
  // Cutting to 54 fields removes AxisBehind and DrawRuler.
  fields.resize(54);
  TChartModel keep;
  keep.AxisBehind = true;
  ASSERT_TRUE(AxisSettingsFromText(keep.LeftAxis, Join(fields), false));
  EXPECT_TRUE(keep.AxisBehind);
  EXPECT_FALSE(keep.LeftAxis.DrawRuler);

  // Too few fields (31), a non-number Minimum (field 49) and a non-flag field 0 each make the read
  // return false and leave the axis unchanged.
  for (const auto& bad : {std::vector<std::string>(fields.begin(), fields.begin() + 31),
                          [&] { auto f = fields; f[49] = "abc"; return f; }(),
                          [&] { auto f = fields; f[0] = "yes"; return f; }()}) {
    TChartModel untouched;
    const std::string before = AxisSettingsToText(untouched.LeftAxis);
    EXPECT_FALSE(AxisSettingsFromText(untouched.LeftAxis, Join(bad), true));
    EXPECT_EQ(AxisSettingsToText(untouched.LeftAxis), before);
  }
}

TEST(AxisSettingsText, LogarithmicAppliedAfterItsFormatRule) {
  TChartAxis source(false, false);
  source.ResetFormatOnLog = true;
  source.Logarithmic = true;
  TChartAxis target(false, false);
  // Logarithmic is applied after the format rule, so switching to logarithmic resets
  // AxisValuesFormat to "##0.###".
  ASSERT_TRUE(AxisSettingsFromText(target, AxisSettingsToText(source), false));
  EXPECT_TRUE(target.Logarithmic);
  EXPECT_EQ(target.AxisValuesFormat, "##0.###");

  TChartModel chart;
  // KeepAxisDefaults stores each axis's current text; the bottom and top axes are checked.
  KeepAxisDefaults(chart);
  EXPECT_EQ(chart.BottomAxis.DefaultSettings, AxisSettingsToText(chart.BottomAxis));
  EXPECT_EQ(chart.TopAxis.DefaultSettings, AxisSettingsToText(chart.TopAxis));
}

// Mutated strings (fixed seed) leave a well-formed target; a refused axis string changes nothing.
TEST(StyleText, MutatedStringsNeverBreakTheTarget) {
  TLineSeries styled;
  Restyle(styled);
  TChartModel source;
  source.BottomAxis.Title.Caption = "x";
  const std::vector<std::string> originals = {SeriesStyleToText(&styled), AxisSettingsToText(source.BottomAxis)};
  const char* const noise[] = {"", "x", "1.5", "-", "99999999999", "1&2", "#", "$$", "^^^^", "iserr", "~", "0,5"};
  // A constant seed gives the same mutations on every run, and a failing string is printed with
  // the failure.
  std::mt19937 random(12345);
  for (int round = 0; round < 400; ++round) {
    // Even rounds mutate the series string, odd rounds the axis string.
    const bool series = round % 2 == 0;
    auto fields = Fields(originals[series ? 0 : 1]);
    fields[random() % fields.size()] = noise[random() % std::size(noise)];
    // About one round in four also truncates the list, possibly to zero fields, which Join turns
    // into an empty string.
    if (random() % 4 == 0) fields.resize(random() % fields.size());
    const std::string text = Join(fields);
    if (series) {
      TLineSeries target;
      const std::string before = SeriesStyleToText(&target);
      SeriesStyleFromText(&target, text);
      const std::string after = SeriesStyleToText(&target);
      // A series read may refuse the string and leave the series unchanged, or apply it; an
      // applied series must still write a full 56-field line string.
      EXPECT_TRUE(after == before || Fields(after).size() == 56u) << text;
    } else {
      TChartModel target;
      const std::string before = AxisSettingsToText(target.BottomAxis);
      // Only a refused axis string is checked to have changed nothing.
      if (!AxisSettingsFromText(target.BottomAxis, text, true)) {
        EXPECT_EQ(AxisSettingsToText(target.BottomAxis), before) << text;
      }
    }
  }
}

}  // namespace
}  // namespace pelvanor::chartext
