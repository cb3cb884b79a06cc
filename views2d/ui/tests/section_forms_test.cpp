// "Model setup", "Color palette" and the range question on a live section.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "views2d/ui/colour_button.h"
#include "views2d/ui/model_section_widget.h"
#include "views2d/ui/palette_form.h"
#include "views2d/ui/range_input.h"
#include "views2d/ui/section_setup_form.h"

namespace pelvanor::views2d {
namespace {

// Loading copies the section's model settings into the controls, and abcPicBtn3Click writes them
// back to both section.Model and the section's own MarginLeft. The 50 checked first comes from a
// default-constructed section.
TEST(SectionSetupForm, LoadAndApplyWriteTheSection) {
  TTModelSection2d section;
  section.Model.SelectionInverted = false;
  section.Model.SelectionColor = 255;
  TSetupfrm form;
  form.LoadFromSection(&section);
  EXPECT_EQ(form.LeftEdit->value(), 50);
  EXPECT_EQ(form.SelectionButton->Color(), 255);
  form.LeftEdit->setValue(80);
  form.ToleranceEdit->setValue(25);
  // After applying, white (16777215) turns SelectionInverted true, though it started false.
  form.SelectionButton->SetColor(16777215);  // the "Inverted" entry
  form.MeshButton->SetColor(MakeTColor(1, 2, 3));
  form.abcPicBtn3Click();
  EXPECT_EQ(section.Model.MarginLeft, 80);
  EXPECT_EQ(section.MarginLeft, 80);
  EXPECT_EQ(section.Model.WandTolerance, 25);
  EXPECT_TRUE(section.Model.SelectionInverted);
  EXPECT_EQ(section.Model.MeshColor, MakeTColor(1, 2, 3));
  EXPECT_FALSE(form.DefaultButton->isVisible());
}

// Drives the palette dialog by calling its handlers directly. Its .csf files are written and read
// through the ChooseSaveFile, ChooseOpenFile and ShowMessage hooks, so no file dialog or message
// box opens.
TEST(PaletteForm, PredefinedSwatchSteppingAndFiles) {
  TGradPalette palette;
  palette.LoadPredefined(0);
  Tgradfrmsetup form;
  form.Palette = &palette;
  form.ShowPalette();
  EXPECT_TRUE(form.CheckBox1->isChecked());  // continuous
  // Choosing a predefined entry replaces the palette's colours at once; entry 2 leaves two
  // colours, white first.
  form.ComboBox1Change(2);                   // "Gray scale"
  EXPECT_EQ(palette.Colors, (arofintM{MakeTColor(255, 255, 255), 0}));
  // The selected tick decides which colour a swatch click replaces: with tick 1 selected, swatch 6
  // sets Colors[1].
  form.Ticks.Selected = 1;
  form.AdvStringGrid1ClickCell(0, 6);  // swatch 6: red
  EXPECT_EQ(palette.Colors[1], MakeTColor(255, 0, 0));
  form.CheckBox1->setChecked(false);
  form.CheckBox1Click();
  form.SpinEdit1->setValue(7);
  // By the time done(0) closes the dialog, the unchecked box and the spin value have reached the
  // palette as Stepped and a count of 7.
  form.done(0);
  EXPECT_TRUE(palette.Stepped);
  EXPECT_EQ(palette.StepCount, 7);

  // Naming the directory with the process id keeps test runs that share a temp directory apart.
  const auto dir = std::filesystem::temp_directory_path() / ("pelvanor_palette_form_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The chosen name has no extension; saving adds .csf, which the exists check relies on.
  form.ChooseSaveFile = [&] { return QString::fromStdString((dir / "saved").string()); };
  form.SpeedButton2Click();
  ASSERT_TRUE(std::filesystem::exists(dir / "saved.csf"));
  // A file cut short after its first lines, so loading must fail with the message checked below
  // and leave the palette as it was.
  std::ofstream(dir / "bad.csf") << "9\n255 0\n";
  form.ChooseOpenFile = [&] { return QString::fromStdString((dir / "bad.csf").string()); };
  std::vector<std::string> messages;
  form.ShowMessage = [&](const QString& text) { messages.push_back(text.toStdString()); };
  form.SpeedButton1Click();
  EXPECT_EQ(palette.Colors[1], MakeTColor(255, 0, 0));  // refused, unchanged, and named with the reason
  EXPECT_EQ(messages, std::vector<std::string>{(dir / "bad.csf").string() + " is not a colour scale: its tick count "
                                               "or a tick line (colour and position) is missing."});
  std::filesystem::remove_all(dir);
}

// OK of the range question names the first field it cannot take, changes nothing and leaves the
// question open; a bound of 0 is none, and the bounds themselves are taken, but not a range of one
// value, whose cells would all take the middle colour.
TEST(RangeInput, OkRefusesNonsenseByFieldName) {
  // Each bounds pair holds the low end in re and the high end in im. An im of 0 means no bounds,
  // hence the flag bounds.im != 0 passed below. The low 0 of upTo40 is none as well, which is why
  // -5 is taken there.
  constexpr complexM none{0, 0}, colours{0.001, 1e9}, upTo40{0, 40};
  const struct {
    const char *min, *max;
    complexM bounds;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"abc", "10", none, "\"min\" must be a number."},
      {"", "10", none, "\"min\" must be a number."},
      {"1", "10x", none, "\"max\" must be a number."},
      {"9", "8", none, "\"max\" must be above 9."},
      {"7", "7", none, "\"max\" must be above 7."},
      {"0", "10", colours, "\"min\" must lie between 0.001 and 1000000000."},
      {"1", "2e9", colours, "\"max\" must lie between 0.001 and 1000000000."},
      {"-5", "41", upTo40, "\"max\" must be at most 40."},
      {"0.001", "1e9", colours, ""},
      {"-5", "40", upTo40, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << " | " << c.max << " | " << c.bounds.im);
    std::vector<std::string> shown;
    bool openAfterOk = false;
    // AskMinMax runs a modal question and returns only once it closes. So a zero-delay timer,
    // firing inside its event loop, fills the fields and presses OK.
    QTimer::singleShot(0, [&] {
      auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(question, nullptr);
      question->findChild<QLineEdit*>("min")->setText(c.min);
      question->findChild<QLineEdit*>("max")->setText(c.max);
      question->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      openAfterOk = question->isVisible();
      // A refused OK leaves the question open, and rejecting it here ends the modal loop so that
      // AskMinMax returns.
      if (openAfterOk) question->reject();
    });
    // Starting values unlike every case, so the final check can tell whether lo and hi were
    // written.
    double lo = 2, hi = 3;
    const bool taken = AskMinMax(nullptr, "Colorbar range", lo, hi, c.bounds.im != 0, c.bounds,
                                 [&shown](const std::string& refusal) { shown.push_back(refusal); });
    const bool refused = *c.refusal != '\0';
    EXPECT_EQ(shown, refused ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
    EXPECT_EQ(openAfterOk, refused);
    EXPECT_EQ(taken, !refused);
    // Taken cases hand back exactly the typed numbers; refused ones leave 2 and 3 in place.
    EXPECT_EQ(std::pair(lo, hi), refused ? std::pair(2.0, 3.0) : std::pair(std::stod(c.min), std::stod(c.max)));
  }
}

}  // namespace
}  // namespace pelvanor::views2d
