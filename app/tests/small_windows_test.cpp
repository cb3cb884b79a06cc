// The small windows of the main window over the sample project, offscreen: "Model histogram",
// "Project information ", "Print preview", "Manual", "Bing maps api_key", "2D mode" and the
// "Picture settings" window.
#include "app/ui/small_windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>

#include "app/manual_file.h"
#include "app/ui/distribution_form.h"
#include "app/ui/picture_settings_form.h"
#include "app/ui/project_info_form.h"
#include "app/ui/setup_form.h"
#include "main_window_fixture.h"
#include "numerics/missing_value.h"
#include "platform/chart/chart_color_line_tool.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_widget.h"
#include "platform/tests/fake_desktop_helper.h"

namespace {

class SmallWindowsTest : public SampleSectionFixture {
protected:
  // Builds a fresh small-windows object for each test over the fixture's form and sample project.
  // Messages are collected in messages instead of being shown, so tests compare their texts.
  void AddBindings() override {
    windows = std::make_unique<TpvSmallWindows>(*form, project, *run, *files, *section);
    windows->ShowMessage = [this](const QString& m) { messages.push_back(m.toStdString()); };
  }
  void RemoveBindings() override { windows.reset(); }

  // Closes the modal window that opens next, after check has looked at it.
  void CloseNextModal(std::function<void(QWidget&)> check) {
    // A zero-delay timer runs the check only once the event loop turns inside the modal window. It
    // must therefore be set up before the action that opens the window, since that action does not
    // return while the window is open.
    QTimer::singleShot(0, [check = std::move(check)] {
      QWidget* modal = QApplication::activeModalWidget();
      // A failed assertion here only leaves the lambda, so the check and the close are skipped and
      // the failure is recorded.
      ASSERT_NE(modal, nullptr);
      check(*modal);
      // Closing ends the modal loop, so the call that opened the window returns to the test.
      modal->close();
    });
  }

  std::unique_ptr<TpvSmallWindows> windows;
  std::vector<std::string> messages;
};

TEST_F(SmallWindowsTest, HistogramCountsTheModelAndTakesTheCrossedLinesBack) {
  auto& m = project.Model;
  ASSERT_EQ(m.ActiveParameter, 1);  // the sample shows the density model
  auto* s = section->ActiveSection.data();
  // The range -0.5 to 0.5 is set first so the test can check that the chart's axis spans both this
  // range and the data.
  s->SetColorRange({-0.5, 0.5});
  std::size_t cells = 0;
  double lo = 1e300, hi = -1e300;
  // Counts the cells that are not missing and tracks their lowest and highest values, which the
  // histogram's bar counts and axis must match.
  for (const auto& plane : m.CellValues[1])
    for (const auto& column : plane)
      for (double v : column)
        if (v != pelvanor::MissingValue) ++cells, lo = std::min(lo, v), hi = std::max(hi, v);

  int shown = 0;
  // The dialog is inspected in place of being shown and returns 0.
  windows->ShowModal = [&](QDialog& dialog) {
    ++shown;
    auto& d = dynamic_cast<Tdistrfrm&>(dialog);
    EXPECT_EQ(d.Chart1->Title.Text, "density distribution");
    EXPECT_EQ(d.Series1->Count(), 40);
    double total = 0;
    for (double count : d.Series1->YValues) total += count;
    EXPECT_EQ(total, static_cast<double>(cells));
    // For data from -0.3 to 0.8 the axis would run from -0.5 to 0.8.
    EXPECT_DOUBLE_EQ(d.Chart1->BottomAxis.Minimum, std::min(lo, -0.5));
    EXPECT_DOUBLE_EQ(d.Chart1->BottomAxis.Maximum, std::max(hi, 0.5));
    EXPECT_TRUE(d.ChartTool1->Active && d.ChartTool2->Active);
    d.ChartTool1->Value = 0.25;  // the lines dragged past each other
    d.ChartTool2->Value = -0.125;
    d.reject();
    return 0;
  };
  windows->Hipsogram1Click();
  EXPECT_EQ(shown, 1);
  // re holds the low end and im the high end, so the crossed lines come back in order even though
  // the dialog was rejected.
  EXPECT_EQ(s->ColorRange().re, -0.125);
  EXPECT_EQ(s->ColorRange().im, 0.25);
  EXPECT_EQ(m.ColorRange[1].re, -0.125);  // handed on to the 3D view's colour range
  EXPECT_EQ(m.ColorRange[1].im, 0.25);

  form->HasObservedData = form->HasCalculatedData = false;  // nothing to show without data
  windows->Hipsogram1Click();
  // The second click returns without showing the dialog, so the count stays at 1.
  EXPECT_EQ(shown, 1);
}

TEST_F(SmallWindowsTest, ProjectInformationTakesTheEditsBackHoweverClosed) {
  form->ProjectInfoTexts[0] = "Acme Geophysics";
  // Entry 12 is left alone in the dialog and must come back unchanged.
  form->ProjectInfoTexts[12] = "kept";
  windows->ShowModal = [](QDialog& dialog) {
    auto& d = dynamic_cast<Tprjinf&>(dialog);
    EXPECT_EQ(d.Edits[0]->text(), "Acme Geophysics");
    // The edit named Edit2 fills entry 1, as the later expectation shows.
    d.findChild<QLineEdit*>("Edit2")->setText("Survey client");
    d.Edits[9]->setText("free line");
    d.reject();
    return 0;
  };
  windows->Projectinformation1Click();
  EXPECT_EQ(form->ProjectInfoTexts[0], "Acme Geophysics");
  EXPECT_EQ(form->ProjectInfoTexts[1], "Survey client");
  EXPECT_EQ(form->ProjectInfoTexts[9], "free line");
  EXPECT_EQ(form->ProjectInfoTexts[12], "kept");
  EXPECT_EQ(form->ProjectInfoTexts.size(), 100u);

  project.Model.ModelNodes.clear();  // without a model nothing is shown
  // The replacement fails the test if the dialog is shown at all.
  windows->ShowModal = [](QDialog&) -> int { ADD_FAILURE() << "shown without a model"; return 0; };
  windows->Projectinformation1Click();
}

TEST_F(SmallWindowsTest, PrintPreviewShowsTheSectionViewOnlyUnderTheProfileChart) {
  QAction* item = form->RequiredMenuItem("Printpreview1");
  EXPECT_FALSE(item->isEnabled());  // until the data views hand over their profile chart
  pelvanor::chart::TChart profile;
  // The item becomes enabled once a getter for the profile chart is handed over.
  windows->ConnectProfileChart([&profile] { return &profile; });
  ASSERT_TRUE(item->isEnabled());
  bool viewOnly = false;
  QString title;
  // The section's view-only flag is read while the preview is open, and must be off again after it
  // closes.
  CloseNextModal([&](QWidget& preview) {
    viewOnly = section->ActiveSection->Model.ViewOnly;
    title = preview.windowTitle();
  });
  item->trigger();
  EXPECT_TRUE(viewOnly);
  EXPECT_EQ(title, "Print preview");
  EXPECT_FALSE(section->ActiveSection->Model.ViewOnly);
}

// The manual goes to the desktop's helper only from the program folder; when the helper says no
// program could open it (its status 3 or 4), the message says where the file is.
TEST_F(SmallWindowsTest, ManualOnlyFromTheProgramFolder) {
  // The fake helper starts with exit status 0 and records the files it is asked to open.
  FakeDesktopHelper helper(0);
  windows->Context1Click();
  EXPECT_TRUE(helper.Opened().empty());
  EXPECT_EQ(messages, std::vector<std::string>{"File not found - Pelvanor_eng.pdf"});

  std::ofstream(folder.File("Pelvanor_eng.pdf")) << "%PDF-1.4";
  // Triggering the menu item also tests that it is connected to Context1Click.
  form->RequiredMenuItem("Context1")->trigger();
  ASSERT_TRUE(FakeDesktopHelper::WaitForEnd(*form));
  EXPECT_EQ(helper.Opened(), std::vector<std::string>{folder.File("Pelvanor_eng.pdf")});
  // A successful open adds no message, so only the earlier not-found text remains.
  EXPECT_EQ(messages.size(), 1u);

  for (int status : {3, 4}) {  // no PDF viewer, or the viewer failed
    SCOPED_TRACE(status);
    helper.SetExitStatus(status);
    messages.clear();
    windows->Context1Click();
    ASSERT_TRUE(FakeDesktopHelper::WaitForEnd(*form));
    EXPECT_EQ(messages, std::vector<std::string>{ManualNotOpenedMessage(folder.File("Pelvanor_eng.pdf"))});
  }
}

TEST_F(SmallWindowsTest, MapKeyInputAndTwoDModeCheck) {
  form->Settings.MapApiKey = "old";
  QString shown;
  bool answer = false;
  // Records the text offered, which is the current key, and writes "typed" into it. The return
  // value stands for OK (true) or Cancel (false).
  windows->InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
    EXPECT_EQ(caption, "API_KEY");
    EXPECT_TRUE(prompt.isEmpty());
    shown = text;
    text = "typed";
    return answer;
  };
  windows->Bingmapsapikey1Click();
  EXPECT_EQ(shown, "old");
  EXPECT_EQ(form->Settings.MapApiKey, "old");  // Cancel keeps the key
  answer = true;
  form->RequiredMenuItem("Bingmapsapikey1")->trigger();
  EXPECT_EQ(form->Settings.MapApiKey, "typed");

  QAction* twoD = form->RequiredMenuItem("N2Dmode1");
  ASSERT_FALSE(twoD->isChecked());
  // Triggering checks the item and sets the TwoDMode flag in the project's extras.
  twoD->trigger();
  EXPECT_TRUE(files->Extras.Window.TwoDMode);
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));  // an open shows the project's own mode
  EXPECT_FALSE(twoD->isChecked());
  EXPECT_FALSE(files->Extras.Window.TwoDMode);
}

TEST_F(SmallWindowsTest, ProgramSetupButtonOpensTheSetupDialog) {
  QToolButton* button = form->ToolButton("SpeedButton4");
  ASSERT_TRUE(button->isEnabled());
  QWidget* shown = nullptr;
  // The dialog that opens is recorded and compared with the run's setup form.
  CloseNextModal([&](QWidget& dialog) { shown = &dialog; });
  button->click();
  EXPECT_EQ(shown, run->SetupForm);
}

TEST_F(SmallWindowsTest, PictureSettingsDefaultsAndOk) {
  // The picture settings window is checked before any showing, so these are its starting values.
  Tprntset& p = *windows->prntset;
  EXPECT_EQ(p.Edit1->text(), "20");
  EXPECT_EQ(p.Edit2->text(), "50");
  EXPECT_EQ(p.Edit3->text(), "100");
  EXPECT_EQ(p.SpinEdit1->value(), 0);
  EXPECT_TRUE(p.CheckBox1->isChecked());
  EXPECT_TRUE(p.windowFlags() & Qt::Tool);
  p.show();
  // BitBtn1 acts as OK: the window accepts and hides.
  p.BitBtn1->click();
  EXPECT_EQ(p.result(), QDialog::Accepted);
  EXPECT_FALSE(p.isVisible());

  QDialog* shown = nullptr;
  windows->ShowModal = [&](QDialog& dialog) {
    shown = &dialog;
    return 0;
  };
  QAction* item = form->RequiredMenuItem("Outputsettings1");
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  // The menu item shows the same window instance, not a new one.
  EXPECT_EQ(shown, &p);  // "Output settings" shows the window
}

}  // namespace
