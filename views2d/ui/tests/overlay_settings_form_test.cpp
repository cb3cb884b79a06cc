#include "views2d/ui/overlay_settings_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "views2d/ui/colour_button.h"

namespace pelvanor::views2d {
namespace {

TEST(OverlaySettingsForm, ClosingAppliesEveryControlAndKeepsUnreadableNumbers) {
  TOverlaySettings settings;
  settings.MinValue = -5;
  settings.MaxValue = 5;
  settings.Origin = 0.5;
  settings.Scale = 2;
  Tgrsetfr form(settings, nullptr);
  EXPECT_EQ(form.windowTitle(), "Settings");
  EXPECT_EQ(settings.Colors.size(), 6u);  // the defaults came in with the form
  EXPECT_EQ(form.MinEdit->text(), "-5.0");
  EXPECT_EQ(form.StopBoxes[2]->text(), " Middle color");

  form.StopBoxes[0]->setChecked(false);
  form.StopButtons[5]->SetColor(123);
  form.MinEdit->setText("-7.5");
  form.MaxEdit->setText("abc");
  form.OriginEdit->setText("1,5");
  form.ScaleEdit->setText("");
  form.TransparencyEdit->setValue(50);
  form.SecondButton->SetColor(4567);
  form.reject();

  EXPECT_FALSE(settings.ColorEnabled[0]);
  EXPECT_EQ(settings.Colors[5], 123);
  EXPECT_EQ(settings.MinValue, -7.5);
  EXPECT_EQ(settings.MaxValue, 5);  // kept
  EXPECT_EQ(settings.Origin, 1.5);
  EXPECT_EQ(settings.Scale, 2);  // kept
  EXPECT_EQ(settings.Transparency, 50);
  EXPECT_EQ(settings.SecondColor, 4567);
}

}  // namespace
}  // namespace pelvanor::views2d
