// The equivalent layer, "Reduce to pole", the XY derivatives and the "Euler deconvolution" tool
// window in the main window, offscreen with the fake engine, on the sample project's magnetic field.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "app/tests/main_window_fixture.h"
#include "app/ui/data_commands.h"
#include "app/ui/euler_binding.h"
#include "app/ui/layer_commands.h"
#include "data/obs_settings.h"
#include "data/smoothing_operator.h"
#include "data/ui/euler_form.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"

namespace {

namespace data = pelvanor::data;

// Fixture binding the data commands, the Euler window binding and the layer commands to the sample
// project; the layer commands also get the data commands. Messages from Euler and layers go to one
// list. AskDepth records the text it was shown and answers depthAnswer, and the retry and continue
// questions always answer no.
class InterpretationTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    commands = std::make_unique<TpvDataCommands>(*form, project, *run, *files);
    euler = std::make_unique<TpvEulerBinding>(*form, project, *files, *section, *view);
    layers = std::make_unique<TpvLayerCommands>(*form, project, *run, *files, *commands, *view);
    euler->ShowMessage = layers->ShowMessage = [this](const QString& m) { messages.push_back(m.toStdString()); };
    // A test sets depthAnswer before clicking: Auto, the default, lets the layer calculation
    // proceed, and Cancel stops it.
    layers->AskDepth = [this](std::string& text) {
      depthTexts.push_back(text);
      return depthAnswer;
    };
    layers->AskRetry = [](const std::string&) { return data::RetryAnswer::No; };
    layers->AskContinue = [](const std::string&) { return false; };
  }
  void RemoveBindings() override {
    layers.reset();
    euler.reset();
    commands.reset();
  }
  // The magnetic field is made the active parameter, so the commands act on what Magnetic()
  // returns.
  void SetUp() override {
    SampleSectionFixture::SetUp();
    project.Model.ActiveParameter = data::kMagneticField;
  }

  // Returns a reference, so it shows each command's changes at once.
  data::tdata& Magnetic() { return project.Data.ObsPoints[data::kMagneticField]; }
  // RequiredMenuItem throws std::logic_error on a name the menu lacks, so a wrong item name fails
  // the test instead of clicking nothing.
  void Click(const char* item) { form->RequiredMenuItem(item)->trigger(); }

  std::unique_ptr<TpvDataCommands> commands;
  std::unique_ptr<TpvEulerBinding> euler;
  std::unique_ptr<TpvLayerCommands> layers;
  std::vector<std::string> messages, depthTexts;
  data::DepthAnswer depthAnswer = data::DepthAnswer::Auto;
};

TEST_F(InterpretationTest, LayerThenEulerFindsTheSampleBlock) {
  TEulerToolWindow& window = *euler->abcToolWindow3;
  EXPECT_FALSE(window.isVisible());
  const double spacing = data::MeanPointSpacing(Magnetic());
  EXPECT_EQ(window.Edit2->text().toStdString(), pelvanor::FormatNumber(2 * spacing, 0, 1));
  // Before a layer: the window says so.
  window.SpeedButton22->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Calculate equialent layer before");

  const pelvanor::arofdoubleM settings = project.Data.ObsSettings;
  // The layer command asks the depth once, fills every slot from the X derivative through the
  // equivalent layer at every point, and leaves ObsSettings as they were.
  Click("Reducetopole1");
  EXPECT_EQ(depthTexts.size(), 1u);
  EXPECT_EQ(form->PanelText(7), "Layer calculation complete");
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(project.Data.ObsSettings, settings);
  for (const data::obspoint& p : Magnetic())
    for (int slot = data::kSlotDerivativeX; slot <= data::kSlotEquivalentLayer; ++slot)
      EXPECT_FALSE(pelvanor::IsMissing(p[slot]));

  // The toolbar button shows the Euler window and also marks it visible in the view's state.
  form->ToolButton("abcToolbarButton8")->click();
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(view->EulerWindow.Visible);
  window.ComboBox2->setCurrentIndex(4);  // N = 3
  window.SpeedButton22->click();
  const auto& solutions = project.Data.EulerSolutions;
  ASSERT_GT(solutions.size(), 10u);
  std::vector<double> xs, ys, zs;
  for (const auto& s : solutions)
    if (s[4] < 10) {
      xs.push_back(s[0]);
      ys.push_back(s[1]);
      zs.push_back(s[2]);
    }
  ASSERT_GT(xs.size(), 5u);
  // Takes a copy and partially sorts it with nth_element; it returns the element at index size/2,
  // e.g. index 3 of 6 values.
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  // The solutions gather near x 100 and y 90, at a depth between 10 and 100.
  EXPECT_NEAR(median(xs), 100, 15);
  EXPECT_NEAR(median(ys), 90, 15);
  EXPECT_GT(median(zs), 10);
  EXPECT_LT(median(zs), 100);

  // The threshold is read at drawing; a new open empties the solutions and resets the radius.
  window.Edit1->setText("5");
  EXPECT_EQ(view->EulerWindow.ErrorThresholdText, "5");
  // Reopening a project clears the Euler solutions and hides the window.
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  EXPECT_TRUE(project.Data.EulerSolutions.empty());
  EXPECT_FALSE(window.isVisible());
}

// Cancel at the depth question leaves every point as it was and enables the form again. A radius
// that is not a number is refused with a message naming the field.
TEST_F(InterpretationTest, CancelLeavesTheSlotsAndBadRadiusIsRefused) {
  const data::tdata before = Magnetic();
  depthAnswer = data::DepthAnswer::Cancel;
  Click("Reducetopole1");
  EXPECT_EQ(Magnetic(), before);
  EXPECT_TRUE(form->isEnabled());
  euler->abcToolWindow3->Edit2->setText("ten");
  euler->abcToolWindow3->SpeedButton22->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "\"Radius\" must be above 0.");
}

TEST_F(InterpretationTest, ReduceToPoleAndBack) {
  // Reduction to the pole needs the equivalent layer first; without it, only a message follows.
  Click("Reducetopole2");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Calculate equialent layer before");
  Click("Reducetopole1");
  const pelvanor::arofdoubleM settings = project.Data.ObsSettings;
  const data::tdata layered = Magnetic();
  // After reduction, the field direction becomes vertical (inclination 90, declination 0, Y
  // azimuth 0). The observed slot takes the reduced-to-pole values and the derivatives are
  // cleared.
  Click("Reducetopole2");
  EXPECT_EQ(project.Data.ObsSettings[data::kObsInclination], 90);
  EXPECT_EQ(project.Data.ObsSettings[data::kObsDeclination], 0);
  EXPECT_EQ(project.Data.ObsSettings[data::kObsAzimuthY], 0);
  for (std::size_t i = 0; i < Magnetic().size(); ++i) {
    EXPECT_EQ(Magnetic()[i][data::kSlotObserved], layered[i][data::kSlotReducedToPole]);
    EXPECT_TRUE(pelvanor::IsMissing(Magnetic()[i][data::kSlotDerivativeX]));
  }
  // "Return to original data" brings back the measured values and their field direction.
  Click("Returntooriginaldata1");
  EXPECT_EQ(project.Data.ObsSettings, settings);
  for (std::size_t i = 0; i < Magnetic().size(); ++i)
    EXPECT_EQ(Magnetic()[i][data::kSlotObserved], layered[i][data::kSlotObserved]);
}

TEST_F(InterpretationTest, XYDerivativesForTheInversionTask) {
  // ComputeXYDerivatives is a callable member, so it is asserted to be set before the call.
  ASSERT_TRUE(run->ComputeXYDerivatives);
  run->ComputeXYDerivatives();
  EXPECT_EQ(form->PanelText(7), "Derivation XY calculation complete");
  for (const data::obspoint& p : Magnetic()) {
    EXPECT_FALSE(pelvanor::IsMissing(p[data::kSlotDerivativeX]));
    EXPECT_FALSE(pelvanor::IsMissing(p[data::kSlotDerivativeY]));
  }
}

}  // namespace
