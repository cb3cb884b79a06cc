// The model's dialogs offscreen: the start-model grid and "Apply", cell setup on a real section,
// and the smoothing preview restored unless applied.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "model/ui/cell_setup_form.h"
#include "model/ui/smooth_form.h"
#include "model/ui/start_model_form.h"
#include "numerics/number_text.h"
#include "platform/chart/chart_widget.h"
#include "views2d/ui/model_section_widget.h"

namespace pelvanor::model {
namespace {

// 2 x 2 x 3 density model v = k + (i + j) / 2 over node rows at depths 0, 10, 30, 60.
struct StartModelDialog {
  Tconstrfrm form;
  StartModelDialog() {
    arararofdoubleM source(2, ararofdoubleM(2, arofdoubleM(3)));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 3; ++k) source[i][j][k] = k + (i + j) / 2.0;
    form.Model.SetParameter(1);
    form.Model.StartModelDepths = {0, 10, 30, 60};
    form.ComputeLayerStatistics(source);
  }
  QString Cell(int row, int column) const { return form.AdvStringGrid1->item(row, column)->text(); }
};

TEST(StartModelForm, GridEditsLayerCountAndApply) {
  StartModelDialog d;
  auto& f = d.form;
  ASSERT_EQ(f.AdvStringGrid1->rowCount(), 1);
  EXPECT_EQ(f.CheckBox1->text(), "Set limites +/- ");  // the bounds box names what it switches
  EXPECT_EQ(ParseNumber(f.Edit1->text().toStdString()), 0.25);  // mean absolute deviation
  EXPECT_EQ(d.Cell(0, kLayerThickness), "*");
  EXPECT_FALSE(f.AdvStringGrid1->item(0, kLayerTop)->flags() & Qt::ItemIsEditable);
  f.SpinEdit1->setValue(2);
  ASSERT_EQ(f.AdvStringGrid1->rowCount(), 2);
  EXPECT_EQ(f.Model.StartModelTops[1], 30);  // the middle of 0 .. 60
  EXPECT_TRUE(f.AdvStringGrid1->item(0, kLayerThickness)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(f.AdvStringGrid1->item(1, kLayerThickness)->flags() & Qt::ItemIsEditable);
  f.AdvStringGrid1->item(1, kLayerTop)->setText("0.001");  // refused: the old text comes back
  EXPECT_EQ(ParseNumber(d.Cell(1, kLayerTop).toStdString()), 30);
  f.AdvStringGrid1->item(1, kLayerValue)->setText("4");
  f.AdvStringGrid1->item(1, kLayerMin)->setText("*");
  EXPECT_EQ(d.Cell(1, kLayerMax), "*");
  EXPECT_EQ(f.Series1->Count(), 4);
  EXPECT_FALSE(f.Chart1->TeeCreateBitmap(QSize(300, 300)).isNull());  // bands and curves draw
  f.SpeedButton1->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  ASSERT_EQ(f.Result.MeshLayerStartValues.size(), 3u);
  EXPECT_EQ(f.Result.MeshLayerStartValues[2], 4);
  EXPECT_EQ(f.Result.MeshLayerStartLimits[2], (complexM{0, 0}));
  const double mean = f.Model.StartModelValues[0];
  EXPECT_EQ(f.Result.MeshLayerStartLimits[0], (complexM{mean - 0.25, mean + 0.25}));
}

TEST(StartModelForm, DraggingTheValueCurveMovesTheLayerValue) {
  StartModelDialog d;
  auto& f = d.form;
  f.Chart1->resize(400, 400);
  f.Chart1->TeeCreateBitmap();  // lays the axes out
  const int x = f.Series1->CalcXPos(0), y = (f.Series1->CalcYPos(0) + f.Series1->CalcYPos(1)) / 2;
  f.Chart1->OnMouseDown(chart::mbLeft, {}, x + 1, y);
  f.Chart1->OnMouseMove({}, x + 3, y);
  f.Chart1->OnMouseUp(chart::mbLeft, {}, x + 3, y);
  EXPECT_NEAR(f.Model.StartModelValues[0], f.Chart1->BottomAxis.CalcPosPoint(x + 3), 1e-12);
  EXPECT_EQ(ParseNumber(d.Cell(0, kLayerValue).toStdString()), ParseNumber(f.Model.CellText(kLayerValue, 1)));
  const double moved = f.Model.StartModelValues[0];
  f.Chart1->OnMouseMove({}, x + 200, y);  // no drag after the button is up
  EXPECT_EQ(f.Model.StartModelValues[0], moved);
}

// A 3 x 2 section over 0..30 x 0..20, values 10 c + r + 0.25, value range -100 .. 100.
struct SectionFixture {
  views2d::TTModelSection2d section;
  SectionFixture() {
    ararofcomplexM nodes(4, arofcomplexM(3));
    for (int c = 0; c <= 3; ++c)
      for (int r = 0; r <= 2; ++r) nodes[c][r] = {10.0 * c, 10.0 * r};
    section.SetMesh(nodes);
    section.SetValueRange({-100, 100});
    ararofdoubleM values(3, arofdoubleM(2));
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 2; ++r) values[c][r] = 10.0 * c + r + 0.25;
    section.SetValues(values);
  }
};

TEST(CellSetupForm, AppliesToTheCurrentCellOrTheSelection) {
  SectionFixture s;
  TCellSetup dialog;
  dialog.Section = &s.section;
  dialog.Column = 1, dialog.Row = 0;
  dialog.LoadCellValues();
  EXPECT_EQ(dialog.Edit2->text(), "*");
  EXPECT_FALSE(dialog.CheckBox1->isEnabled());
  dialog.abcPicBtn1->click();  // no edits: nothing changes
  EXPECT_EQ(s.section.Model.GetCellValue(1, 0), 10.25);
  EXPECT_EQ(s.section.Model.Limits[1][0], (complexM{0, 0}));
  dialog.Edit3->setText("7");
  dialog.Edit2->setText("5");
  dialog.Edit1->setText("9");
  dialog.abcPicBtn1->click();
  EXPECT_EQ(s.section.Model.GetCellValue(1, 0), 7);
  EXPECT_EQ(s.section.Model.Limits[1][0], (complexM{5, 9}));

  s.section.Model.Selection[0][1] = s.section.Model.Selection[2][1] = true;
  s.section.Model.CurrentColumn = 2, s.section.Model.CurrentRow = 1;
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(dialog.CheckBox1->isChecked() && dialog.CheckBox1->isEnabled());
    dialog.CheckBox4->setChecked(false);
    dialog.Edit3->setText("-3");
    dialog.Edit2->setText("-10");  // not applied: its box is unchecked
    dialog.Edit1->setText("50");
    dialog.abcPicBtn1->click();
  });
  EXPECT_TRUE(ShowCellSetup(dialog, s.section));
  for (int c : {0, 2}) {
    EXPECT_EQ(s.section.Model.GetCellValue(c, 1), -3);
    EXPECT_EQ(s.section.Model.Limits[c][1], (complexM{0, 50}));
  }
  EXPECT_EQ(s.section.Model.GetCellValue(1, 1), 11.25);
}

// "Apply" names the first field it cannot take (a value outside the section's range among them),
// stores nothing and leaves the dialog open; "*" (what the dialog shows for none) or nothing in a
// bound means no bounds, and equal bounds are taken.
TEST(CellSetupForm, ApplyRefusesNonsenseByFieldName) {
  const struct {
    const char *value, *min, *max;
    const char* refusal;  // empty: applied
  } cases[] = {
      {"abc", "*", "*", "\"Value\" must be a number."},
      {"", "*", "*", "\"Value\" must be a number."},
      {"7", "low", "9", "\"Min value\" must be a number."},
      {"7", "5", "9x", "\"Max value\" must be a number."},
      {"7", "9", "8", "\"Max value\" must be at least 9."},
      {"7", "-1e3", "-2e3", "\"Max value\" must be at least -1e3."},
      {"1e12", "*", "*", "\"Value\" must lie between -100 and 100."},  // beyond the section's range
      {"-100.01", "*", "*", "\"Value\" must lie between -100 and 100."},
      {"-100", "*", "*", ""},
      {"7", "5", "5", ""},
      {"7", "*", "", ""},
      {"*", "1", "2", ""},  // the value shown for a cell without one is left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " | " << c.min << " | " << c.max);
    SectionFixture s;
    TCellSetup dialog;
    std::vector<std::string> shown;
    dialog.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
    dialog.Section = &s.section;
    dialog.Column = 1, dialog.Row = 0;
    dialog.LoadCellValues();
    dialog.show();
    dialog.Edit3->setText(c.value);
    dialog.Edit2->setText(c.min);
    dialog.Edit1->setText(c.max);
    dialog.abcPicBtn1->click();
    const bool applied = *c.refusal == '\0';
    EXPECT_EQ(shown, applied ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    EXPECT_EQ(dialog.isVisible(), !applied);
    EXPECT_EQ(dialog.result(), applied ? QDialog::Accepted : QDialog::Rejected);
    if (!applied) {
      EXPECT_EQ(s.section.Model.GetCellValue(1, 0), 10.25);
      EXPECT_EQ(s.section.Model.Limits[1][0], (complexM{0, 0}));
    } else if (*c.value != '*') {
      EXPECT_EQ(s.section.Model.GetCellValue(1, 0), ParseNumber(c.value));
    }
  }
}

// "Apply" of these windows changes the model: Enter in one of their fields commits the field and
// leaves the window open.
TEST(ModelDialogs, EnterInAFieldAppliesNothing) {
  StartModelDialog start;
  Tsmoothfrm smooth;
  const std::pair<QDialog*, QWidget*> fields[] = {
      {&start.form, start.form.Edit1}, {&start.form, start.form.SpinEdit1}, {&smooth, smooth.SpinEdit1}};
  for (const auto& [window, field] : fields) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    window->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    window->hide();
  }
}

TEST(SmoothForm, PreviewRestoredUnlessApplied) {
  const arararofdoubleM source = {{{0, 1, 2, 3, 4}}};
  arararofdoubleM values = source;
  Tsmoothfrm dialog;
  int redraws = 0;
  QTimer::singleShot(0, &dialog, [&] {
    dialog.SpinEdit1->setValue(2);  // rasterisation to levels 0, 2, 4
    EXPECT_EQ(values, (arararofdoubleM{{{0, 0, 2, 4, 4}}}));
    dialog.ComboBox1->setCurrentIndex(1);  // smoothing twice
    EXPECT_NE(values, source);
    dialog.close();  // the close box
  });
  EXPECT_FALSE(ShowSmoothing(dialog, values, [&] { ++redraws; }));
  EXPECT_EQ(values, source);
  EXPECT_EQ(redraws, 3);

  QTimer::singleShot(0, &dialog, [&] {
    dialog.ComboBox1->setCurrentIndex(0);
    dialog.SpinEdit1->setValue(1);
    dialog.Button1->click();
  });
  EXPECT_TRUE(ShowSmoothing(dialog, values, [] {}));
  EXPECT_EQ(values, (arararofdoubleM{{{0, 0, 0, 4, 4}}}));
}

}  // namespace
}  // namespace pelvanor::model
