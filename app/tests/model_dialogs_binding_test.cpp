// Model > "Set 1D model" and the section popup's "Display cell setup" on the sample project, under
// Xvfb.
#include "app/ui/model_dialogs_binding.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/main_form.h"
#include "main_window_fixture.h"

namespace {

using pelvanor::complexM;

// Fixture on the sample section that adds the model dialogs binding over the form, project,
// section and view, and removes it again.
class ModelDialogsBindingTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    dialogs = std::make_unique<TpvModelDialogsBinding>(*form, project, *section, *view);
  }
  void RemoveBindings() override { dialogs.reset(); }
  // Runs "Set 1D model" from the menu, the dialog answered by answer.
  void Set1DModel(std::function<void(pelvanor::model::Tconstrfrm&)> answer) {
    // The zero timer is queued before the trigger, so answer runs on the dialog once the event
    // loop processes it during the menu command.
    QTimer::singleShot(0, dialogs->constrfrm, [this, answer] { answer(*dialogs->constrfrm); });
    form->MenuItem("Set1Dmodel1")->trigger();
  }

  std::unique_ptr<TpvModelDialogsBinding> dialogs;
};

TEST_F(ModelDialogsBindingTest, Set1DModelFillsEveryCellAndWidensTheBounds) {
  ASSERT_TRUE(form->MenuItem("Set1Dmodel1")->isEnabled());
  const auto before = project.Model.CellValues[1];
  // Rejecting the dialog must leave the density cells unchanged.
  Set1DModel([](pelvanor::model::Tconstrfrm& f) { f.reject(); });
  EXPECT_EQ(project.Model.CellValues[1], before);  // Cancel changes nothing

  // The density bounds are narrowed so that the dialog's result can be seen to widen them.
  project.Inversion.DensityMin = -0.001;
  project.Inversion.DensityMax = 0.001;
  bool blockLayersSeen = false;
  Set1DModel([&](pelvanor::model::Tconstrfrm& f) {
    const auto& s = f.Model.Statistics;
    // A layer counts as non-uniform when its maximum exceeds its minimum.
    for (std::size_t k = 0; k < s.LayerMaxima.size(); ++k) blockLayersSeen |= s.LayerMaxima[k] > s.LayerMinima[k];
    f.Edit1->setText("0.2");
    // SpinEdit1 and Edit1 together ask for a second layer with value ±0.2, and SpeedButton1
    // confirms.
    f.SpinEdit1->setValue(2);  // a second layer with value +/- 0.2
    f.SpeedButton1->click();
  });
  EXPECT_TRUE(blockLayersSeen);  // the block makes some layers non-uniform
  const auto& result = dialogs->constrfrm->Result;
  ASSERT_TRUE(result.HasRange());
  const auto& values = project.Model.CellValues[1];
  const auto& limits = project.Model.CellLimits[1];
  // Every cell takes the start value and limits of its layer index k, whatever its column and row.
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j < values[i].size(); ++j)
      for (std::size_t k = 0; k < values[i][j].size(); ++k) {
        ASSERT_EQ(values[i][j][k], result.MeshLayerStartValues[k]);
        ASSERT_EQ(limits[i][j][k], result.MeshLayerStartLimits[k]);
      }
  // The result's range is stored as a complex pair: re becomes DensityMin and im becomes
  // DensityMax.
  EXPECT_EQ(project.Inversion.DensityMin, result.StartValueRange.re);
  EXPECT_EQ(project.Inversion.DensityMax, result.StartValueRange.im);
  // The section's first cell is model cell (0, 4, 0), so the section shows the new values.
  EXPECT_EQ(section->ActiveSection->Values()[0][0], values[0][4][0]);  // the section shows the new model
}

TEST_F(ModelDialogsBindingTest, CellSetupFromThePopupReachesTheModel) {
  auto& s = *section->ActiveSection;
  // Column 2 and row 3 of the section shown at plane 4 map to model cell [2][4][3].
  s.Model.CurrentColumn = 2, s.Model.CurrentRow = 3;
  std::vector<std::string> refusals;
  bool stayedOpen = false;
  // The timer drives the cell dialog once CellMenuClick opens it.
  QTimer::singleShot(0, form.get(), [&] {
    auto& d = *dialogs->CellSetup;
    d.ShowRefusal = [&refusals](const std::string& refusal) { refusals.push_back(refusal); };
    // 1e12 is refused with a message naming the field, and the dialog stays open.
    d.Edit3->setText("1e12");  // beyond the density's range: named, not clamped
    d.abcPicBtn1->click();
    stayedOpen = d.isVisible();
    d.Edit3->setText("0.3");
    d.Edit2->setText("0.1");
    d.Edit1->setText("0.4");
    d.abcPicBtn1->click();
  });
  s.CellMenuClick(0);
  // One refusal, from the first press only.
  EXPECT_EQ(refusals, std::vector<std::string>{"\"Value\" must lie between -100 and 100."});
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(project.Model.CellValues[1][2][4][3], 0.3);
  // Edit2 and Edit1 become the lower and upper limits of the cell.
  EXPECT_EQ(project.Model.CellLimits[1][2][4][3], (complexM{0.1, 0.4}));
}

}  // namespace
