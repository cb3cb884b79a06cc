/*
 * Tests that the overlay settings dialog fills its controls from the TOverlaySettings it is given
 * and writes them all back when it closes. Closing with an unreadable number instead shows one
 * refusal through the ShowRefusal hook, writes nothing and keeps the dialog open. Hooking
 * ShowRefusal lets the tests collect refusals without a message box.
 */
#include "views2d/ui/overlay_settings_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "views2d/ui/colour_button.h"

namespace pelvanor::views2d {
namespace {

// Every control is changed before reject, and each setting is then checked against what was typed.
// So even a rejected close writes back, and any control left unapplied would show up as an old
// value.
TEST(OverlaySettingsForm, ClosingAppliesEveryControl) {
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
  form.MaxEdit->setText("1e3");
  // A comma reads as a decimal point, so 1,5 comes back as 1.5, just as 1e3 above comes back as
  // 1000.
  form.OriginEdit->setText("1,5");
  form.ScaleEdit->setText("-0.25");
  form.TransparencyEdit->setValue(50);
  form.SecondButton->SetColor(4567);
  form.reject();

  EXPECT_FALSE(settings.ColorEnabled[0]);
  EXPECT_EQ(settings.Colors[5], 123);
  EXPECT_EQ(settings.MinValue, -7.5);
  EXPECT_EQ(settings.MaxValue, 1000);
  EXPECT_EQ(settings.Origin, 1.5);
  EXPECT_EQ(settings.Scale, -0.25);
  EXPECT_EQ(settings.Transparency, 50);
  EXPECT_EQ(settings.SecondColor, 4567);
}

// Closing with a number field that does not read names the first such field, applies nothing and
// leaves the dialog open.
TEST(OverlaySettingsForm, ClosingRefusesNonsenseByFieldName) {
  const struct {
    const char *min, *max, *origin, *scale;
    const char* refusal;  // empty: applied
  } cases[] = {
      {"abc", "5", "0", "1", "\"Min value\" must be a number."},
      {"-5", "", "0", "1", "\"Max value\" must be a number."},
      {"-5", "5", "1..5", "1", "\"Origin\" must be a number."},
      {"-5", "5", "0", "x2", "\"Scale\" must be a number."},
      {"-5", "5", "0", "123456789", "\"Scale\" must be a number."},  // the value that stands for none
      {"9", "-9", "-1e300", "0", ""},  // no range, no order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << " | " << c.max << " | " << c.origin << " | " << c.scale);
    TOverlaySettings settings;
    // Known starting values, so the kept array below can tell a refused close from an applied one.
    settings.MinValue = -1, settings.MaxValue = 1, settings.Origin = 0.5, settings.Scale = 2;
    Tgrsetfr form(settings, nullptr);
    std::vector<std::string> shown;
    // Refusals are collected instead of shown, so the test can check that exactly one message,
    // naming the first bad field, appeared.
    form.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
    form.show();
    // A second witness: ColorEnabled[0] turns false only when the close is applied.
    form.StopBoxes[0]->setChecked(false);
    form.MinEdit->setText(c.min);
    form.MaxEdit->setText(c.max);
    form.OriginEdit->setText(c.origin);
    form.ScaleEdit->setText(c.scale);
    form.close();
    // An empty refusal text marks the case expected to apply.
    const bool applied = *c.refusal == '\0';
    EXPECT_EQ(shown, applied ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    EXPECT_EQ(form.isVisible(), !applied);
    EXPECT_EQ(settings.ColorEnabled[0], !applied);
    // Only the last case applies, so typed holds its values: min 9 above max -9 and origin -1e300
    // are written as typed.
    const std::array<double, 4> kept{-1, 1, 0.5, 2}, typed{9, -9, -1e300, 0};
    EXPECT_EQ((std::array{settings.MinValue, settings.MaxValue, settings.Origin, settings.Scale}), applied ? typed : kept);
  }
}

}  // namespace
}  // namespace pelvanor::views2d
