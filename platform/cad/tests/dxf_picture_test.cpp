#include "platform/cad/dxf_picture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/temp_folder.h"

namespace pelvanor::cad {
namespace {

// frame.dxf, written by hand: a closed red polyline around 0..50000 x 0..20000, a blue diagonal
// from (0, 0) to (50000, 20000), a circle of radius 5000 about (40000, 10000) on the green layer
// "Marks", the block "TICK" (a line of 1000 along x and one of 500 along y from its base point)
// inserted at (10000, 15000) turned by 90 degrees on the black layer "0", and a text.
const std::string Frame = std::string(PELVANOR_TEST_DATA) + "/frame.dxf";

TEST(ReadDxfDrawing, ExtentsAndEntities) {
  DxfDrawing d;
  ASSERT_TRUE(ReadDxfDrawing(Frame, d));
  EXPECT_DOUBLE_EQ(d.extents.Left, 0);
  EXPECT_DOUBLE_EQ(d.extents.Right, 50000);
  EXPECT_DOUBLE_EQ(d.extents.Bottom, 0);
  EXPECT_DOUBLE_EQ(d.extents.Top, 20000);
  ASSERT_EQ(d.paths.size(), 5u);
  EXPECT_TRUE(d.paths[0].closed);
  EXPECT_EQ(d.paths[0].points.size(), 4u);
  EXPECT_EQ(d.paths[0].color, 0xFF0000u);
  EXPECT_EQ(d.paths[1].color, 0x0000FFu);
  EXPECT_EQ(d.paths[2].color, 0x00FF00u);  // by layer
  // The inserted block turned a quarter anticlockwise: its x line runs up from the insertion
  // point, its y line to the left (a mirror image would take it to the right).
  const struct {
    std::size_t path;
    double x, y;
  } ends[] = {{3, 10000, 16000}, {4, 9500, 15000}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.path);
    ASSERT_EQ(d.paths[end.path].points.size(), 2u);
    EXPECT_NEAR(d.paths[end.path].points[0].x, 10000, 1e-9);
    EXPECT_NEAR(d.paths[end.path].points[0].y, 15000, 1e-9);
    EXPECT_NEAR(d.paths[end.path].points[1].x, end.x, 1e-9);
    EXPECT_NEAR(d.paths[end.path].points[1].y, end.y, 1e-9);
  }
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0].text, "Survey");
}

// The extents are the header's when it holds a box; a header left unset (+-1e20, as CAD programs
// write a drawing whose extents were never computed), a turned-over or partial one leaves them to
// the entities (a line from (400000, 5500000) to (401200, 5500500)).
TEST(ReadDxfDrawing, ExtentsFromTheHeaderWhenItHoldsThemElseFromTheEntities) {
  TempFolder folder;
  const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n400000\n20\n5500000\n"
                               "11\n401200\n21\n5500500\n0\nENDSEC\n0\nEOF\n";
  const auto header = [](const std::string& min, const std::string& max) {
    std::string text = "0\nSECTION\n2\nHEADER\n";
    if (!min.empty()) text += "9\n$EXTMIN\n" + min;
    if (!max.empty()) text += "9\n$EXTMAX\n" + max;
    return text + "0\nENDSEC\n";
  };
  struct Case {
    const char* name;
    std::string header;
    DxfExtents want;
  };
  const DxfExtents drawn{400000, 5500500, 401200, 5500000};
  const Case cases[] = {
      {"none", "", drawn},
      {"unset", header("10\n1e+20\n20\n1e+20\n30\n1e+20\n", "10\n-1e+20\n20\n-1e+20\n30\n-1e+20\n"), drawn},
      {"turned over", header("10\n401200\n20\n5500500\n", "10\n400000\n20\n5500000\n"), drawn},
      {"only a minimum", header("10\n399000\n20\n5499000\n", ""), drawn},
      {"a box", header("10\n399000\n20\n5499000\n30\n0\n", "10\n402000\n20\n5501000\n30\n0\n"),
       {399000, 5501000, 402000, 5499000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.File(std::string(c.name) + ".dxf");
    std::ofstream(file) << c.header << entities;
    DxfDrawing d;
    ASSERT_TRUE(ReadDxfDrawing(file, d));
    EXPECT_EQ(d.extents.Left, c.want.Left);
    EXPECT_EQ(d.extents.Top, c.want.Top);
    EXPECT_EQ(d.extents.Right, c.want.Right);
    EXPECT_EQ(d.extents.Bottom, c.want.Bottom);
  }
}

TEST(ReadDxfDrawing, FailureLeavesTheDrawingUnchanged) {
  TempFolder folder;
  const std::string empty = folder.File("empty.dxf");
  std::ofstream(empty) << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
  DxfDrawing d;
  d.extents.Right = 7;
  EXPECT_FALSE(ReadDxfDrawing(empty, d));
  EXPECT_FALSE(ReadDxfDrawing(folder.File("absent.dxf"), d));
  EXPECT_EQ(d.extents.Right, 7);
}

// An arc whose sweep overflows has no shape: it is left out, the rest of the drawing is read.
TEST(ReadDxfDrawing, AnArcWithoutFiniteAnglesIsLeftOut) {
  TempFolder folder;
  const std::string file = folder.File("arcs.dxf");
  std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n"
                         "0\nARC\n8\n0\n10\n0\n20\n0\n40\n50\n50\n-1e308\n51\n1e308\n"
                         "0\nARC\n8\n0\n10\n0\n20\n0\n40\n50\n50\n1e308\n51\n-1e308\n"
                         "0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n";
  DxfDrawing d;
  ASSERT_TRUE(ReadDxfDrawing(file, d));
  ASSERT_EQ(d.paths.size(), 1u);
  EXPECT_EQ(d.paths[0].points.size(), 2u);
}

// A polyline left open at its block's end takes no vertex from the entities after it.
TEST(ReadDxfDrawing, APolylineEndsWithItsBlock) {
  TempFolder folder;
  const std::string file = folder.File("open.dxf");
  std::ofstream(file) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n10\n0\n20\n0\n"
                         "0\nPOLYLINE\n8\n0\n66\n1\n0\nENDBLK\n0\nENDSEC\n"
                         "0\nSECTION\n2\nENTITIES\n0\nVERTEX\n8\n0\n10\n5\n20\n5\n"
                         "0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n";
  DxfDrawing d;
  ASSERT_TRUE(ReadDxfDrawing(file, d));
  ASSERT_EQ(d.paths.size(), 1u);
  EXPECT_EQ(d.paths[0].points.size(), 2u);
}

// Forty blocks, each inserting the one before twice: a few kilobytes that would make 2^40 lines.
TEST(ReadDxfDrawing, NestedInsertsBeyondTheLimitAreRefused) {
  TempFolder folder;
  const std::string file = folder.File("nested.dxf");
  std::ofstream out(file);
  out << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB0\n10\n0\n20\n0\n"
         "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
  for (int k = 1; k < 40; ++k) {
    out << "0\nBLOCK\n8\n0\n2\nB" << k << "\n10\n0\n20\n0\n";
    for (int copy = 0; copy < 2; ++copy) out << "0\nINSERT\n8\n0\n2\nB" << k - 1 << "\n10\n0\n20\n0\n";
    out << "0\nENDBLK\n";
  }
  out << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB39\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
  out.close();
  DxfDrawing d;
  d.extents.Right = 7;
  EXPECT_FALSE(ReadDxfDrawing(file, d));
  EXPECT_TRUE(d.paths.empty());
  EXPECT_EQ(d.extents.Right, 7);
}

// dxflib cannot take a line of more than 1023 characters (the line end's CR included): an MTEXT
// text is cut into chunks it joins again, any other long line is refused by its number. An MTEXT
// after a chunked one holds its own text only.
TEST(ReadDxfDrawing, LongTextLinesReadOrAreRefusedByTheirNumber) {
  std::string words;
  for (int k = 0; words.size() < 5000; ++k) words += "word" + std::to_string(k) + " ";
  words.pop_back();
  const struct {
    const char* name;
    const char* entity;
    std::size_t length;
    const char* end;
    bool read;
    std::string next;  // the text of a second entity of the kind, if any
  } cases[] = {
      {"TEXT of 1023 characters", "TEXT", 1023, "\n", true, ""},
      {"TEXT of 1022 characters and CR LF", "TEXT", 1022, "\r\n", true, ""},
      {"TEXT of 1024 characters", "TEXT", 1024, "\n", false, ""},
      {"TEXT of 1023 characters and CR LF", "TEXT", 1023, "\r\n", false, ""},
      {"MTEXT of 1024 characters", "MTEXT", 1024, "\n", true, ""},
      {"MTEXT of 4999 characters and CR LF", "MTEXT", 4999, "\r\n", true, ""},
      {"MTEXT of 1024 characters, then a short one", "MTEXT", 1024, "\n", true, "second"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = words.substr(0, c.length);
    while (text.back() == ' ') text.back() = 'x';  // dxflib strips blanks at a value's ends
    const std::string file = folder.File("long.dxf");
    const std::string eol = c.end;
    const auto entity = [&](const std::string& value) {
      return "0" + eol + c.entity + eol + "8" + eol + "0" + eol + "10" + eol + "5" + eol + "20" + eol + "6" + eol +
             "40" + eol + "2" + eol + "1" + eol + value + eol;
    };
    std::ofstream(file, std::ios::binary) << "0" << eol << "SECTION" << eol << "2" << eol << "ENTITIES" << eol
                                          << entity(text) << (c.next.empty() ? "" : entity(c.next)) << "0" << eol
                                          << "ENDSEC" << eol << "0" << eol << "EOF" << eol;
    DxfDrawing d;
    std::string error;
    ASSERT_EQ(ReadDxfDrawing(file, d, &error), c.read) << error;
    if (c.read) {
      std::vector<std::string> texts;
      for (const DxfText& t : d.texts) texts.push_back(t.text);
      const std::vector<std::string> expected =
          c.next.empty() ? std::vector<std::string>{text} : std::vector<std::string>{text, c.next};
      EXPECT_EQ(texts, expected);
    } else {
      EXPECT_EQ(error, "the file cannot be read: line 16 is longer than 1023 characters (only the text of an MTEXT "
                       "entity may be longer)");
    }
  }
}

// A line where a group code belongs that holds no whole number is refused by its number before
// dxflib reads the file; codes with blanks around them are read, and nothing after the end-of-file
// group is.
TEST(ReadDxfDrawing, GroupCodesThatAreNoWholeNumbersAreRefusedByTheirLine) {
  const std::string head = "0\nSECTION\n2\nENTITIES\n", line = "0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n",
                    tail = "0\nENDSEC\n0\nEOF\n";
  const struct {
    const char* name;
    std::string text;
    std::string error;  // empty: read
  } cases[] = {
      {"codes between blanks", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + line + tail, ""},
      {"lines after the end of file", head + line + tail + "\n\nno drawing\n", ""},
      {"a word", head + "LINE\n" + line + tail, "line 5"},
      {"an empty line", head + "\n\n" + line + tail, "line 5"},
      {"a fraction", head + line + "10.5\n1\n" + tail, "line 17"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.File("codes.dxf");
    std::ofstream(file, std::ios::binary) << c.text;
    DxfDrawing d;
    std::string error;
    EXPECT_EQ(ReadDxfDrawing(file, d, &error), c.error.empty()) << error;
    if (!c.error.empty()) {
      EXPECT_EQ(error, "the file cannot be read: " + c.error + " holds no group code (a whole number)");
    }
  }
}

// True when a pixel within one of (x, y) matches.
template <class Test>
bool Near(const QImage& image, int x, int y, Test test) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.valid(x + dx, y + dy) && test(image.pixelColor(x + dx, y + dy))) return true;
  return false;
}

TEST(DxfDrawingImage, PaintsTheLinesWhereTheyBelong) {
  DxfDrawing d;
  ASSERT_TRUE(ReadDxfDrawing(Frame, d));
  const QImage image = DxfDrawingImage(d, 1000);
  ASSERT_EQ(image.size(), QSize(1000, 400));
  auto red = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
  auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
  auto green = [](QColor c) { return c.green() > 150 && c.red() < 100 && c.blue() < 100; };
  auto dark = [](QColor c) { return c.lightness() < 100; };
  auto white = [](QColor c) { return c == Qt::white; };
  // A pixel is 50 drawing units; y = 0 is the bottom row.
  EXPECT_TRUE(Near(image, 500, 399, red));   // bottom side of the frame
  EXPECT_TRUE(Near(image, 0, 200, red));     // left side
  EXPECT_TRUE(Near(image, 500, 200, blue));  // middle of the diagonal
  EXPECT_TRUE(Near(image, 250, 300, blue));  // (12500, 5000)
  EXPECT_TRUE(Near(image, 900, 200, green)); // (45000, 10000) on the circle
  EXPECT_TRUE(Near(image, 200, 90, dark));   // (10000, 15500) on the inserted tick
  EXPECT_TRUE(Near(image, 500, 100, white));
  EXPECT_TRUE(Near(image, 800, 200, white)); // the circle's centre
  EXPECT_FALSE(Near(image, 250, 100, blue)); // the diagonal is not mirrored
}

}  // namespace
}  // namespace pelvanor::cad
