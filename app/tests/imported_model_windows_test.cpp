// "Plot MOD2D model" with the sample project open (Xvfb): windows per parameter, locked, closed by a
// reset of the model views.
#include "app/ui/imported_model_windows.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "main_window_fixture.h"
#include "model/model_views.h"

namespace {

// Fixture on the sample project's section. AddBindings attaches TpvImportedModels to the fixture's
// form and section, and replaces its file chooser and message box with lambdas over members the
// tests set and read. Nothing real is asked of the user.
class ImportedModelsTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    imported = std::make_unique<TpvImportedModels>(*form, *section);
    // The chooser returns chosen as it is at the moment of the click, so a test sets chosen before
    // each Load2Dmodel1Click.
    imported->ChooseModelFile = [this] { return chosen; };
    // Texts are kept as std::string so the tests can search them with find; a successful load
    // leaves messages empty.
    imported->ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };
  }
  void RemoveBindings() override { imported.reset(); }

  std::unique_ptr<TpvImportedModels> imported;
  QString chosen;
  std::vector<std::string> messages;
};

// Two parameters on a grid of three x and three z nodes, which gives two columns and two rows of
// values in each block. rho is logarithmic with range 1..100, mag is linear over 0..1. The four
// cutting numbers are the two end points that CuttingLine is expected to hold.
const char* kTwoParameters =
    "units: m\nparamnumb: 2\nparamname 1 : rho\nislog 1 : yes\nminmaxcs 1 : 1 100\nparamname 2 : mag\n"
    "minmaxcs 2 : 0 1\ncutting: 0 -50 100 -150\nx_grid:\n0 50 100\nz_grid:\n0 100 300\ntopo_grid:\n0 20 40\n"
    "topo_shift: 0\nparamvalues 1 :\n10 20\n30 40\nparamvalues 2 :\n0.1 0.2\n0.3 0.4\n";

TEST_F(ImportedModelsTest, AMod2dFileOpensLockedWindowsPerParameterUntilTheViewsAreReset) {
  chosen = WriteFile("cut.mod2d", kTwoParameters);
  imported->Load2Dmodel1Click();
  // Lets the new windows be shown before isVisible is checked.
  QApplication::processEvents();
  const auto windows = imported->Windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_TRUE(messages.empty());
  for (auto* w : windows) {
    EXPECT_EQ(w->windowTitle(), "cut.mod2d");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->TModelSection2d1->Model.ViewOnly);
    EXPECT_EQ(w->CuttingLine.size(), 2u);
  }
  auto& first = *windows[0]->TModelSection2d1;
  EXPECT_TRUE(first.LogScale());
  EXPECT_FALSE(windows[1]->TModelSection2d1->LogScale());
  // The range is the file's minmaxcs 1 pair: re holds the low end and im the high end.
  EXPECT_EQ(first.ColorRange(), (pelvanor::complexM{1, 100}));
  EXPECT_EQ(first.Values(), (pelvanor::ararofdoubleM{{10, 20}, {30, 40}}));
  // Editing does nothing: the Delete key and a paint click leave the values.
  first.HandleKeyDown(46);
  first.CellMenuClick(0);
  EXPECT_EQ(first.Values(), (pelvanor::ararofdoubleM{{10, 20}, {30, 40}}));

  // The picture of the docs: the main window with the two imported windows below it.
  {
    const QPixmap main = form->grab(), rho = windows[0]->grab(), mag = windows[1]->grab();
    // The sheet is as wide as the wider of the main window and the two windows side by side, and
    // as tall as the main window plus the rho window. rho and mag sit side by side under the main
    // window.
    QImage sheet(std::max(main.width(), rho.width() + mag.width()), main.height() + rho.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawPixmap(0, 0, main);
    painter.drawPixmap(0, main.height(), rho);
    painter.drawPixmap(rho.width(), main.height(), mag);
    painter.end();
    sheet.save(PELVANOR_GL_OUTPUT "/imported_model.png");
  }

  // Firing the ResetViews hook closes every imported window, so Windows() holds nothing
  // afterwards.
  pelvanor::model::CallHook(section->Views.hooks.ResetViews);
  EXPECT_TRUE(imported->Windows().empty());
}

TEST_F(ImportedModelsTest, RefusedAndUnreadableFilesOpenNoWindowAndSaySo) {
  const std::string twoParameters = kTwoParameters;
  const struct {
    const char* file;
    std::string text, says;
  } cases[] = {
      {"short.mod2d", "x_grid:\n0 50 100\nz_grid:\n0 100 300\nparamvalues 1 :\n1 2\n3\n", "column 2"},
      {"header.mod2d", twoParameters.substr(0, twoParameters.find("paramvalues 1")), "no value block"},
      {"one of two.mod2d", twoParameters.substr(0, twoParameters.find("paramvalues 2")), "block 2 is missing"},
      {"no depths.lay", "pelvanorlay\n\nm\n1\n0 0 500 0\nb\n0 1\nrho 1\n", "lacks its depth line"},
      {"plain.lay", "layers\n", "marker"},
      {"missing.lay", "", "missing.lay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    messages.clear();
    // An empty text means no file is written, so the chooser names a file that does not exist.
    // That case's expected fragment is the file name itself.
    chosen = c.text.empty() ? QString::fromStdString(folder.File(c.file)) : WriteFile(c.file, c.text);
    imported->Load2Dmodel1Click();
    EXPECT_TRUE(imported->Windows().empty());
    ASSERT_EQ(messages.size(), 1u);
    // Each refusal opens no window and gives exactly one message, which names the file and the
    // reason.
    EXPECT_NE(messages[0].find(c.file), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
  }
}

// Each boundary line carries a rho line and a grav line, so there is one window per named slot
// with rho first. Only rho gets a logarithmic scale.
TEST_F(ImportedModelsTest, ALayFileOpensAWindowPerNamedSlotWithRhoLogarithmic) {
  chosen = WriteFile("model.LAY", "pelvanorlay\nby hand\nunits m\n2\n0 0 500 -20\nboundary 1\n0 100 200\n10 12 14\n"
                              "rho 100 200\ngrav 0.1 0.2 0.3\nboundary 2\n0 200\n40 60\nrho 300\ngrav 0.4\n");
  imported->Load2Dmodel1Click();
  const auto windows = imported->Windows();
  ASSERT_EQ(windows.size(), 2u);
  const auto& rho = windows[0]->TModelSection2d1->Model;
  const auto& grav = windows[1]->TModelSection2d1->Model;
  EXPECT_TRUE(rho.Layered);
  EXPECT_TRUE(windows[0]->TModelSection2d1->LogScale());
  EXPECT_FALSE(windows[1]->TModelSection2d1->LogScale());
  ASSERT_EQ(grav.LayerModel.size(), 2u);
  // Boundary 1 has three x nodes, so its grav line gives three values.
  EXPECT_EQ(grav.LayerModel[0].Values[0], (pelvanor::arofdoubleM{0.1, 0.2, 0.3}));
  // The automatic range of the shown slot's values.
  EXPECT_EQ(windows[1]->TModelSection2d1->ColorRange().im, 0.4);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
