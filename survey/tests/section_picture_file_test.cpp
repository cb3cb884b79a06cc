#include "survey/section_picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/tests/temp_folder.h"

namespace pelvanor {
namespace {

class SectionPictureFileTest : public testing::Test {
protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder.File(name);
    // Binary mode keeps \r and \r\n in the written text.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  TempFolder folder;
  std::string error;
};

TEST_F(SectionPictureFileTest, PlacementLine) {
  const std::string picture = Write("section.png", "png");
  struct Case {
    const char* line;
    bool read;
    double left = 0, top = 0, right = 0, bottom = 0;
  };
  // Exactly four numbers are needed, a comma reads as a decimal point, and km anywhere on the line
  // multiplies by 1000, so 0.1 becomes 100.
  const Case cases[] = {
      {"0 -10 500 250", true, 0, -10, 500, 250},
      {"0\t-10\t500\t250\r", true, 0, -10, 500, 250},
      {"0,5 1,25 2 3", true, 0.5, 1.25, 2, 3},
      {"0 0.1 2,5 3 km", true, 0, 100, 2500, 3000},
      {"km 1 2 3 4", true, 1000, 2000, 3000, 4000},
      {"1 2 3", false},
      {"1 2 3 4 5", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The third line is never read, so its two numbers cannot spoil a case.
    const auto r = ReadSectionPictureFile(Write("a.sec", picture + "\n" + c.line + "\nignored 1 2\n"), error);
    ASSERT_EQ(r.has_value(), c.read);
    if (!r) continue;
    EXPECT_EQ(r->PicturePath, picture);
    EXPECT_DOUBLE_EQ(r->Left, c.left);
    EXPECT_DOUBLE_EQ(r->Top, c.top);
    EXPECT_DOUBLE_EQ(r->Right, c.right);
    EXPECT_DOUBLE_EQ(r->Bottom, c.bottom);
  }
}

TEST_F(SectionPictureFileTest, MissingPictureIsLookedForBesideTheFile) {
  const std::string beside = Write("seismic.bmp", "bmp");
  // Whether the named folder is absent, Windows-style or missing altogether, seismic.bmp is found
  // beside b.sec.
  for (const char* named : {"/no/such/folder/seismic.bmp", "C:\\old\\data\\seismic.bmp", "seismic.bmp"}) {
    SCOPED_TRACE(named);
    const auto r = ReadSectionPictureFile(Write("b.sec", std::string(named) + "\r\n1 2 3 4\r\n"), error);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->PicturePath, beside);
  }
}

TEST_F(SectionPictureFileTest, NothingWithoutPictureOrFileAndTheReasonNamesTheFile) {
  const std::string picture = Write("section.png", "png");
  const std::string notFound = ": the picture it places (line 1) is not found.";
  const struct {
    std::string name, text, says;
  } cases[] = {
      {"c.sec", "/no/such/picture.png\n1 2 3 4\n", notFound},
      {"d.sec", "\n1 2 3 4\n", notFound},
      {"e.sec", folder.Path().string() + "\n1 2 3 4\n", notFound},  // a folder
      {"f.sec", picture + "\n1 2 3\n", ": line 2 holds 3 numbers instead of the picture's Left, Top, Right and Bottom."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.text);
    EXPECT_FALSE(ReadSectionPictureFile(path, error));
    EXPECT_EQ(error, path + c.says);
  }
  // A section file that does not exist is refused with its path in the reason.
  EXPECT_FALSE(ReadSectionPictureFile(folder.File("absent.sec"), error));
  EXPECT_NE(error.find(folder.File("absent.sec")), std::string::npos) << error;
}

}  // namespace
}  // namespace pelvanor
