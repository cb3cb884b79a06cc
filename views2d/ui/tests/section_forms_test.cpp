// "Model setup" and "Color palette" on a live section.
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "views2d/ui/colour_button.h"
#include "views2d/ui/model_section_widget.h"
#include "views2d/ui/palette_form.h"
#include "views2d/ui/section_setup_form.h"

namespace pelvanor::views2d {
namespace {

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

TEST(PaletteForm, PredefinedSwatchSteppingAndFiles) {
  TGradPalette palette;
  palette.LoadPredefined(0);
  Tgradfrmsetup form;
  form.Palette = &palette;
  form.ShowPalette();
  EXPECT_TRUE(form.CheckBox1->isChecked());  // continuous
  form.ComboBox1Change(2);                   // "Gray scale"
  EXPECT_EQ(palette.Colors, (arofintM{MakeTColor(255, 255, 255), 0}));
  form.Ticks.Selected = 1;
  form.AdvStringGrid1ClickCell(0, 6);  // swatch 6: red
  EXPECT_EQ(palette.Colors[1], MakeTColor(255, 0, 0));
  form.CheckBox1->setChecked(false);
  form.CheckBox1Click();
  form.SpinEdit1->setValue(7);
  form.done(0);
  EXPECT_TRUE(palette.Stepped);
  EXPECT_EQ(palette.StepCount, 7);

  const auto dir = std::filesystem::temp_directory_path() / ("pelvanor_palette_form_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  form.ChooseSaveFile = [&] { return QString::fromStdString((dir / "saved").string()); };
  form.SpeedButton2Click();
  ASSERT_TRUE(std::filesystem::exists(dir / "saved.csf"));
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

}  // namespace
}  // namespace pelvanor::views2d
