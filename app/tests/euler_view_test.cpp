// The Euler solutions of the sample project in the 3D view (under Xvfb): drawn while the
// "Euler deconvolution" window is shown, gone when it is hidden.
#include <QApplication>
#include <QComboBox>
#include <QToolButton>

#include "app/tests/main_window_fixture.h"
#include "app/ui/data_commands.h"
#include "app/ui/data_views_binding.h"
#include "app/ui/euler_binding.h"
#include "app/ui/layer_commands.h"
#include "chartext/ui/chart_mouse_extension.h"
#include "data/ui/euler_form.h"

namespace {

namespace data = pelvanor::data;

// Adds the data views, data commands, Euler and layer bindings to the sample-project window. They
// are created in an order where each one exists before any binding that takes it by reference.
class EulerViewTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    // The data views' charts as the program has them (markup titles), for the picture this test saves.
    pelvanor::chartext::ui::InstallChartToolsForEveryChart();
    dataViews = std::make_unique<TpvDataViewsBinding>(*form, project, *run, *files, *section, *view);
    commands = std::make_unique<TpvDataCommands>(*form, project, *run, *files);
    euler = std::make_unique<TpvEulerBinding>(*form, project, *files, *section, *view);
    layers = std::make_unique<TpvLayerCommands>(*form, project, *run, *files, *commands, *view);
    // Fixed answers replace the depth and retry questions, so no dialog waits for a user.
    layers->AskDepth = [](std::string&) { return data::DepthAnswer::Auto; };
    layers->AskRetry = [](const std::string&) { return data::RetryAnswer::No; };
  }
  void RemoveBindings() override {
    // Frees the bindings in reverse order of creation, because layers holds references to commands
    // and view; then clears the chart-creation hook so that no later chart calls it.
    layers.reset();
    euler.reset();
    commands.reset();
    dataViews.reset();
    pelvanor::chart::TChart::OnChartCreated = nullptr;
  }
  QImage Capture() {
    QImage image = view->View3DChart->CaptureFrame();
    EXPECT_FALSE(image.isNull());
    // Converting both captures to one pixel format lets DifferentPixels compare raw pixel values.
    return image.convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<TpvDataViewsBinding> dataViews;
  std::unique_ptr<TpvDataCommands> commands;
  std::unique_ptr<TpvEulerBinding> euler;
  std::unique_ptr<TpvLayerCommands> layers;
};

// Counts the pixels that differ, walking the size of a.
int DifferentPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST_F(EulerViewTest, SolutionsAreDrawnWhileTheWindowIsShown) {
  ASSERT_TRUE(view->View3DChart);
  // Makes the magnetic field active and reduces it to the pole before the Euler window is opened.
  form->ToolButton("SpeedButton5")->click();  // "Mag"
  ASSERT_EQ(project.Model.ActiveParameter, data::kMagneticField);
  form->RequiredMenuItem("Reducetopole1")->trigger();
  const QImage before = Capture();
  form->ToolButton("abcToolbarButton8")->click();
  euler->abcToolWindow3->ComboBox2->setCurrentIndex(4);  // N = 3
  // Runs the deconvolution with the chosen index; solutions must exist before the view is checked.
  euler->abcToolWindow3->SpeedButton22->click();
  ASSERT_FALSE(project.Data.EulerSolutions.empty());
  QApplication::processEvents();
  const QImage shown = Capture();
  form->grab().save(PELVANOR_GL_OUTPUT "/euler_window.png");
  // More than 50 changed pixels between the two captures count as the solutions being drawn.
  EXPECT_GT(DifferentPixels(before, shown), 50);
  euler->abcToolWindow3->hide();
  QApplication::processEvents();
  // Hiding the window must also clear the view's own visibility flag for it.
  EXPECT_FALSE(view->EulerWindow.Visible);
}

}  // namespace
