/*
 * Tests LayoutMarkup, which turns a caption with HTML-like tags and entities into drawing ops for
 * a start font and origin, along with MarkupBox and MarkupPlainText. TFixedMetrics makes each
 * width the character count times the font size, so expected X offsets are simple sums. Runs
 * reduces a layout to its text ops for comparison. The cases cover tags, entities, unknown tags
 * drawn literally, bad attributes falling back to plain text, state not carried between calls, and
 * random tag mixtures.
 */
#include "chartext/markup_text.h"

#include <gtest/gtest.h>

#include <random>

namespace pelvanor::chartext {
namespace {

// Every character is as wide as the font size; lines are one font height.
class TFixedMetrics : public TMarkupMetrics {
 public:
  // Counts bytes, not characters; captions with multi-byte text here produce one run each, so no X
  // offset depends on it.
  int TextWidth(const std::string& text, const TMarkupFont& font) const override {
    return static_cast<int>(text.size()) * font.Size;
  }
  // Heights come from MarkupFontHeight, which gives the 11, 13 and 5 quoted above the captions
  // table.
  int TextHeight(const std::string&, const TMarkupFont& font) const override { return MarkupFontHeight(font); }
};

struct TRun {
  std::string Text;
  int X, Y, Size;
  bool Bold = false;
  chart::TColor Color = 0;
  std::string Name = "Arial";
};

TMarkupFont StartFont() { return {"Arial", 8, 0, false, false, false, false}; }

// Keeps only text ops, dropping lines and placeholders, and copies the font fields the table
// compares.
std::vector<TRun> Runs(const TMarkupLayout& layout) {
  std::vector<TRun> runs;
  for (const auto& op : layout.Ops)
    if (op.Kind == TMarkupOp::Text)
      runs.push_back({op.Content, op.X, op.Y, op.Font.Size, op.Font.Bold, op.Font.Color, op.Font.Name});
  return runs;
}

// Font height of size 8 at 96 ppi: round(10.67) = 11; size 10: 13; size 4: 5.
TEST(MarkupText, CaptionsGiveRunsOfTextFontAndOffset) {
  // Worked numbers for the table. "&amp;lt;" decodes once to "&lt;". Unknown "<FOO>" is drawn
  // literally, 5 chars × 8 = 40 wide. CENTER puts "ab" (16 wide) at -8. SUB sets size 4 at Y 16,
  // and the next run starts at 8 + 4 = 12. A CR LF moves down one line (22), while BR gives 33.
  // Colours store red in the low byte (#FF0000 is 255, blue is 16711680). Font names come back
  // upper-cased. "+2" and "-2" are relative sizes.
  const struct {
    const char* caption;
    std::vector<TRun> runs;
  } cases[] = {
      {"abc", {{"abc", 0, 11, 8}}},
      {"a<b", {{"a", 0, 11, 8}, {"b", 8, 11, 8}}},
      {"&amp;lt;", {{"&lt;", 0, 11, 8}}},
      {"x &lt;&gt;&quot;", {{"x <>\"", 0, 11, 8}}},
      {"<B>x</B>y", {{"x", 0, 11, 8, true}, {"y", 8, 11, 8}}},
      {"<B>x</>y", {{"x", 0, 11, 8, true}, {"y", 8, 11, 8}}},
      {"<FONT size=+2>w</FONT>v", {{"w", 0, 11, 10}, {"v", 10, 11, 8}}},
      {"<font color=#FF0000>r", {{"r", 0, 11, 8, false, 255}}},
      {"<FONT color=blue>b", {{"b", 0, 11, 8, false, 16711680}}},
      {"<font name=times new roman size=12>t", {{"t", 0, 11, 12, false, 0, "TIMES NEW ROMAN"}}},
      {"<font name=\"Symbol\">r, g/cm", {{"ρ, γ/χμ", 0, 11, 8, false, 0, "SYMBOL"}}},
      {"<FONT weight=bold, italic>w", {{"w", 0, 11, 8, true}}},
      {"<CENTER>ab", {{"ab", -8, 11, 8}}},
      {"x<SUB>2</SUB>y", {{"x", 0, 11, 8}, {"2", 8, 16, 4}, {"y", 12, 11, 8}}},
      {"a<BR>b", {{"a", 0, 11, 8}, {"b", 0, 33, 8}}},
      {"a\r\n<B>b", {{"a", 0, 11, 8}, {"b", 0, 22, 8, true}}},
      {"<H1>h", {{"h", 0, 11, 48}}},
      {"<PRE>p</PRE>q", {{"p", 0, 11, 8, false, 0, "COURIER NEW"}, {"q", 8, 11, 8}}},
      {"<FOO>x", {{"<FOO>", 0, 11, 8}, {"x", 40, 11, 8}}},
      {"<font name=arial>T<font name=arial size=-2>obs",
       {{"T", 0, 11, 8, false, 0, "ARIAL"}, {"obs", 8, 11, 6, false, 0, "ARIAL"}}},
  };
  const TFixedMetrics metrics;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Every caption starts at origin 0,0 with size 8, so none of these falls back to Plain.
    const TMarkupLayout layout = LayoutMarkup(c.caption, 0, 0, StartFont(), metrics);
    EXPECT_FALSE(layout.Plain);
    const auto runs = Runs(layout);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(runs[i].Text, c.runs[i].Text);
      EXPECT_EQ(runs[i].X, c.runs[i].X);
      EXPECT_EQ(runs[i].Y, c.runs[i].Y);
      EXPECT_EQ(runs[i].Size, c.runs[i].Size);
      EXPECT_EQ(runs[i].Bold, c.runs[i].Bold);
      EXPECT_EQ(runs[i].Color, c.runs[i].Color);
      EXPECT_EQ(runs[i].Name, c.runs[i].Name);
    }
  }
}

TEST(MarkupText, BadAttributesDrawThePlainText) {
  const TFixedMetrics metrics;
  for (const char* caption : {"<FONT size=big>a&amp;b", "<FONT weight=heavy>a&amp;b", "<font color=#12>a&amp;b"}) {
    SCOPED_TRACE(caption);
    // Each bad value (non-numeric size, unknown weight, short colour) turns the whole layout
    // Plain. It yields one run at size 8 with tags dropped and entities decoded, placed at X 5 and
    // Y 7 + 11 = 18.
    const TMarkupLayout layout = LayoutMarkup(caption, 5, 7, StartFont(), metrics);
    EXPECT_TRUE(layout.Plain);
    const auto runs = Runs(layout);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Text, "a&b");
    EXPECT_EQ(runs[0].X, 5);
    EXPECT_EQ(runs[0].Y, 18);
    EXPECT_EQ(runs[0].Size, 8);
  }
}

TEST(MarkupText, NoStateLeaksBetweenCaptions) {
  const TFixedMetrics metrics;
  // Leaves two fonts and bold open; the next call starts again from StartFont, so its stray
  // closing tags find nothing to undo.
  LayoutMarkup("<FONT size=20><FONT size=30><B>unclosed", 0, 0, StartFont(), metrics);
  const auto runs = Runs(LayoutMarkup("</FONT></>b", 0, 0, StartFont(), metrics));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Size, 8);
  EXPECT_FALSE(runs[0].Bold);
}

TEST(MarkupText, LinesPlaceholdersAndExtent) {
  const TFixedMetrics metrics;
  const TMarkupLayout image = LayoutMarkup("<IMG src=\"logo.bmp\">", 3, 4, StartFont(), metrics);
  ASSERT_EQ(image.Ops.size(), 1u);
  EXPECT_EQ(image.Ops[0].Kind, TMarkupOp::Placeholder);
  // A placeholder without width or height gets 40 by 40 in X2 and Y2, although the origin is 3,4.
  EXPECT_EQ(image.Ops[0].X2, 40);
  EXPECT_EQ(image.Ops[0].Y2, 40);
  EXPECT_TRUE(LayoutMarkup("<IMG width=5>", 0, 0, StartFont(), metrics).Ops.empty());  // no source
  const TMarkupLayout sized = LayoutMarkup("<img src=a width=12 height=9>", 0, 0, StartFont(), metrics);
  EXPECT_EQ(sized.Ops[0].X2, 12);
  EXPECT_EQ(sized.Ops[0].Y2, 9);

  const TMarkupLayout rule = LayoutMarkup("ab<HR>", 0, 0, StartFont(), metrics);
  ASSERT_EQ(rule.Ops.size(), 2u);
  EXPECT_EQ(rule.Ops[1].Kind, TMarkupOp::Line);
  // A horizontal rule spans 100 pixels.
  EXPECT_EQ(rule.Ops[1].X2 - rule.Ops[1].X, 100);

  const TMarkupBox box = MarkupBox(LayoutMarkup("ab<FONT size=+2>cd", 10, 20, StartFont(), metrics), 10, 20, metrics);
  // "ab" at size 8 is 16 wide and "cd" at size 10 is 20 wide; the box height stays 11.
  EXPECT_EQ(box.Width, 16 + 20);
  EXPECT_EQ(box.Height, 11);
  // Unlike layout, which draws an unknown tag literally, plain text drops "<FOO>" along with known
  // tags.
  EXPECT_EQ(MarkupPlainText("<B>x</B>&amp;<FOO>y"), "x&y");
}

// Random captions from markup pieces (fixed seed) lay out without failing and keep runs non-empty.
TEST(MarkupText, RandomCaptionsLayOut) {
  const char* const pieces[] = {"<B>", "</B>", "</>", "<FONT size=+3>", "</FONT>", "<SUB>", "</SUB>", "<SUPER>",
                                "</SUPER>", "<BR>", "<CENTER>", "<HR>", "<IMG src=a>", "<", ">", "&amp;", "\r\n",
                                "text", "<SMALL>", "<H2>", "<font weight=bold>", "<font size=x>", "<PRE>"};
  // The fixed seed yields the same 300 captions on every run.
  std::mt19937 random(777);
  const TFixedMetrics metrics;
  for (int round = 0; round < 300; ++round) {
    std::string caption;
    // Each caption has 0 to 11 pieces.
    for (int i = random() % 12; i > 0; --i) caption += pieces[random() % std::size(pieces)];
    const TMarkupLayout layout = LayoutMarkup(caption, 0, 0, StartFont(), metrics);
    for (const auto& op : layout.Ops) {
      // Plain layouts are skipped; only non-plain text runs must be non-empty.
      if (op.Kind == TMarkupOp::Text && !layout.Plain) {
        EXPECT_FALSE(op.Content.empty()) << caption;
      }
    }
  }
}

}  // namespace
}  // namespace pelvanor::chartext
