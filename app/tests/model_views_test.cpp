// The main window's model views with the sample project open (offscreen): planes, the model
// buffer, the window's keys and the 3D rotation; and, with the real engine, the section following
// every inversion step.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "app/ui/hook_chain.h"
#include "app/ui/model_buffer_binding.h"
#include "data/obs_point.h"
#include "engine_window_fixture.h"
#include "main_window_fixture.h"
#include "mesh/plane_geometry.h"
#include "model/model_planes.h"
#include "model/model_state.h"
#include "views2d/ui/pseudo_section_2d.h"

namespace {

using pelvanor::ararofdoubleM;

// Reads the active parameter's values on the plane now shown, using the plane kind and index
// stored in the model. The result is the reference that the section's displayed values are
// compared with. ActiveParameter must be a valid index into CellValues.
ararofdoubleM PlaneOf(const pelvanor::model::ModelState& m) {
  ararofdoubleM plane;
  pelvanor::model::ExtractPlaneValues(m.SectionPlaneKind, m.SectionPlaneIndex, m.CellValues[m.ActiveParameter], plane);
  return plane;
}

// Builds on the sample-section fixture and adds only the model buffer binding, made over the same
// form, project and section, so the buffer menu items act on the model the section shows. Click
// fires a named menu action directly. OpenMenu emits aboutToShow, and the tests read menu texts
// and check marks only after it.
class ModelViewsTest : public SampleSectionFixture {
protected:
  void AddBindings() override { buffer = std::make_unique<TpvModelBufferBinding>(*form, project, *section); }
  void RemoveBindings() override { buffer.reset(); }
  pelvanor::views2d::TTModelSection2d& Section() { return *section->ActiveSection; }
  void Click(const char* item) { form->RequiredMenuItem(item)->trigger(); }
  void OpenMenu(const char* menu) { emit form->findChild<QMenu*>(menu)->aboutToShow(); }

  std::unique_ptr<TpvModelBufferBinding> buffer;
};

// The selection survives stepping within one plane kind but not a change of kind. Stepping stops
// at the last cell plane.
TEST_F(ModelViewsTest, SteppingKeepsTheSelectionAndTurningThePlaneClearsIt) {
  auto& m = project.Model;
  ASSERT_EQ(m.SectionPlaneKind, 0);
  const int rows = pelvanor::model::CellCountY(m);
  Section().Model.Selection[2][3] = true;
  form->ToolButtons.at("SpeedButton24")->click();
  EXPECT_TRUE(Section().Model.Selection[2][3]);
  // Overshoots on purpose. From index 0, rows + 4 clicks in all must leave the index at rows - 1,
  // e.g. 4 for 5 cell rows, and never at rows, which would be the node row past the last cell.
  for (int i = 0; i < rows + 3; ++i) form->ToolButtons.at("SpeedButton24")->click();
  EXPECT_EQ(m.SectionPlaneIndex, rows - 1);  // the last cell plane, never the node row beyond
  EXPECT_EQ(Section().Values(), PlaneOf(m));

  // Turning to YZ takes the cut index stored for kind 1. The test expects every selection flag
  // cleared and the title to count rows from 1.
  Click("YZ1");
  EXPECT_EQ(m.SectionPlaneKind, 1);
  EXPECT_EQ(m.SectionPlaneIndex, m.CutPlaneIndex[1]);
  EXPECT_EQ(Section().Title.Text, "YZ plane, row: " + std::to_string(m.SectionPlaneIndex + 1));
  for (const auto& column : Section().Model.Selection)
    for (bool selected : column) EXPECT_FALSE(selected);
  OpenMenu("Plane1");
  EXPECT_FALSE(form->MenuItem("XZ1")->isChecked());
  EXPECT_TRUE(form->MenuItem("YZ1")->isChecked());
  EXPECT_TRUE(form->MenuItem("Autosize1")->isChecked());

  Click("XY1");
  EXPECT_EQ(m.SectionPlaneKind, 2);
  EXPECT_EQ(Section().Values(), PlaneOf(m));
  // Each plane kind keeps its own index: XZ comes back at the rows - 1 reached by stepping, not at
  // the YZ index.
  Click("XZ1");  // back to the XZ row shown last
  EXPECT_EQ(m.SectionPlaneKind, 0);
  EXPECT_EQ(m.SectionPlaneIndex, rows - 1);

  // Autosize is a toggle: one click turns it off, and the plane index is left alone.
  Click("Autosize1");
  EXPECT_FALSE(m.SectionAutosize);
  EXPECT_FALSE(form->MenuItem("Autosize1")->isChecked());
  EXPECT_EQ(m.SectionPlaneIndex, rows - 1);
}

// Copy records the plane kind, the index and the values. Slot 1 of Values is compared because the
// sample's active parameter is 1, as PlaneOf reads it.
TEST_F(ModelViewsTest, CopyTakesThePlaneShownOfTheModel) {
  form->ToolButtons.at("abcToolbarButton2")->click();
  const auto& b = project.Model.PlaneBuffer;
  EXPECT_EQ(b.Kind, 0);
  EXPECT_EQ(b.Index, project.Model.SectionPlaneIndex);
  EXPECT_EQ(b.Values[1], PlaneOf(project.Model));
}

// Both settings are switched on and saved, then switched away from, and Block1 replaces the smooth
// section. Reopening must bring both back from the file rather than keep the live state.
TEST_F(ModelViewsTest, TwoDModeAndTheSmoothSectionAreKeptInTheProject) {
  Click("N2Dmode1");
  Click("Smoothsection1");
  EXPECT_TRUE(files->Extras.Window.TwoDMode);
  const std::string saved = folder.File("kept.pvn");
  ASSERT_EQ(files->SaveAs(QString::fromStdString(saved), 1, false), SaveOutcome::kSaved);
  Click("N2Dmode1");
  Click("Block1");
  ASSERT_TRUE(files->OpenDataFile(QString::fromStdString(saved)));
  EXPECT_TRUE(form->MenuItem("N2Dmode1")->isChecked());
  EXPECT_TRUE(Section().Model.Smooth);
}

TEST_F(ModelViewsTest, BufferSlotsStoreRestoreAndOpenInSlotOrder) {
  auto& cells = project.Model.CellValues[1];
  std::vector<std::string> names = {"Model 2", "deep block"};
  // Each store pops the next name, so the first slot stored is named "Model 2" and the second
  // "deep block".
  buffer->AskName = [&](const std::string& caption, const std::string&, const std::string&) {
    EXPECT_EQ(caption, "Set item name");
    std::string name = names.front();
    names.erase(names.begin());
    return std::optional<std::string>(name);
  };
  int answer = 0;
  // The answer chooses what a click on a filled slot does: 0 is neither button, and 2 restores the
  // slot into the model.
  buffer->AskDirection = [&](int) { return answer; };
  // This snapshot taken before the doubling lets the restore be checked value for value.
  const auto original = cells;
  Click("Model21");  // empty slot: stored at once
  for (auto& plane : cells)
    for (auto& column : plane)
      for (double& v : column) v *= 2;
  Click("Model41");
  OpenMenu("Buffer1");
  EXPECT_EQ(form->MenuItem("Model11")->text(), "Model 1");
  EXPECT_FALSE(form->MenuItem("Model11")->isChecked());
  EXPECT_EQ(form->MenuItem("Model41")->text(), "deep block");
  EXPECT_TRUE(form->MenuItem("Model21")->isChecked());
  EXPECT_TRUE(form->MenuItem("Model41")->isChecked());

  // Slot 2 is full now, so the click asks a direction instead of storing. Answer 0 must leave the
  // doubled values in place.
  Click("Model21");  // answered with neither button: nothing changes
  EXPECT_NE(cells, original);
  answer = 2;  // "From buffer"
  Click("Model21");
  EXPECT_EQ(cells, original);
  EXPECT_EQ(Section().Values(), PlaneOf(project.Model));

  // Only the filled slots get a visible map, packed in slot order: map 1 shows slot 2 and map 2
  // shows slot 4. Maps 3 and 4 stay hidden.
  Click("Open1");
  ASSERT_TRUE(buffer->bufffrm);
  EXPECT_TRUE(buffer->bufffrm->isVisible());
  const auto& maps = buffer->bufffrm->Maps;
  EXPECT_TRUE(maps[0]->isVisible());
  EXPECT_TRUE(maps[1]->isVisible());
  EXPECT_FALSE(maps[2]->isVisible());
  EXPECT_FALSE(maps[3]->isVisible());
  EXPECT_EQ(maps[0]->Title.Text, "density contour-section");
  EXPECT_EQ(maps[1]->LeftAxis.Inverted, Section().LeftAxis.Inverted);
  // A factor of -1 shows depths as elevations, matching the section's own left axis.
  EXPECT_EQ(maps[1]->LeftAxis.DisplayFactor, -1);  // elevations, as the section labels them
  // Map 2 shows slot 4, which holds twice the values of slot 2.
  const auto& a = maps[0]->Map.GridValues;
  const auto& b = maps[1]->Map.GridValues;
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[i].size(); ++j) EXPECT_DOUBLE_EQ(b[i][j], 2 * a[i][j]);
  EXPECT_EQ(maps[0]->Map.UserMax, Section().Model.ColorMax);
}

// Ctrl+R toggles Timer4 at 100 ms. Each tick adds 4 degrees and wraps at 360: 352 becomes 356,
// then 360 turns to 0. The second Ctrl+R stops the timer and leaves the angle where it is.
TEST_F(ModelViewsTest, CtrlRTurnsThe3DViewAndOtherKeysGoToTheSection) {
  auto& camera = view->View3D.Camera;
  QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(view->Timer4->isActive());
  EXPECT_EQ(view->Timer4->interval(), 100);
  camera.Rotation = 352;
  view->Timer4Timer();
  EXPECT_EQ(camera.Rotation, 356);
  view->Timer4Timer();
  EXPECT_EQ(camera.Rotation, 0);  // 360 turns back to 0
  QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(view->Timer4->isActive());
  EXPECT_EQ(camera.Rotation, 0);

  // Insert, pressed in the window, puts the section's cursor value into the cell under the mouse.
  auto& s = Section();
  // The mouse over cell (0, 0) of the cell area picks the target cell. The section lacks focus, so
  // Insert reaches it only through the window's FormKeyDown, which returns whether the key was
  // used.
  s.Model.MouseMove(0, pelvanor::views2d::kAreaCells, {0, 0});
  s.Model.CursorValue = -0.25;
  ASSERT_FALSE(s.hasFocus());
  EXPECT_TRUE(section->FormKeyDown(Qt::Key_Insert, Qt::NoModifier));
  // On an XZ plane the plane index is the second cell index, so the cell written is
  // [0][SectionPlaneIndex][0].
  EXPECT_EQ(project.Model.CellValues[1][0][project.Model.SectionPlaneIndex][0], -0.25);
  EXPECT_FALSE(section->FormKeyDown(Qt::Key_R, Qt::NoModifier));  // the section has no use for R
  EXPECT_FALSE(view->Timer4->isActive());
}

// Groups split the model at x column 3, so the one boundary is a vertical line at node column 3
// through the shown plane. Stepping to another plane must drop the outlines.
TEST_F(ModelViewsTest, CellGroupOutlinesAreDrawnOnThePlaneShownUntilAnotherIsShown) {
  auto& m = project.Model;
  const int nx = pelvanor::model::CellCountX(m), ny = pelvanor::model::CellCountY(m),
            nz = pelvanor::model::CellCountZ(m);
  // Two groups: the cells west of column 3 and the others.
  m.CellGroups.assign(nx, pelvanor::ararofintM(ny, pelvanor::arofintM(nz)));
  for (int i = 0; i < nx; ++i)
    for (auto& column : m.CellGroups[i]) std::fill(column.begin(), column.end(), i < 3 ? 0 : 1);
  const QImage before = Section().grab().toImage();
  section->DrawCellGroupOutlines();
  const auto& borders = section->GroupBorders;
  // One segment per cell row: with nz rows in z, the single boundary between columns 2 and 3 gives
  // nz segments, each at the x of node 3.
  ASSERT_EQ(static_cast<int>(borders.size()), nz);  // one vertical edge per cell row
  const double x = m.ModelNodes[3][m.SectionPlaneIndex][0].x;
  for (const auto& [a, b] : borders) {
    EXPECT_EQ(a.re, x);
    EXPECT_EQ(b.re, x);
  }
  // Drawn in black over the cells.
  const QImage picture = Section().grab().toImage();
  const auto& [a, b] = borders[nz / 2];
  const QPoint middle = Section().DataToPixel(x, (a.im + b.im) / 2);
  // grab() returns device pixels while DataToPixel gives logical ones, so the point is scaled by
  // devicePixelRatio before reading the colour.
  EXPECT_NE(before.pixelColor(middle * before.devicePixelRatio()), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(middle * picture.devicePixelRatio()), QColor(Qt::black));
  form->ToolButtons.at("SpeedButton24")->click();
  EXPECT_TRUE(section->GroupBorders.empty());
}

// FitDataToMesh overwrites the point's surface slot, set to 999 here, with the mesh elevation
// interpolated at the point's x and y. It also empties the isosurface polygons. ResetViews empties
// them as well and asks for the canvas caches to be rebuilt.
TEST_F(ModelViewsTest, AModelOverANewMeshTakesTheDataAndThe3DViewAlong) {
  // What the model code calls after reading a model over another mesh into the project.
  auto& point = project.Data.ObsPoints[1][7];
  point[pelvanor::data::kSlotSurface] = 999;
  view->View3D.IsosurfacePolygons[0].resize(3);
  section->Views.hooks.FitDataToMesh();
  EXPECT_DOUBLE_EQ(point[pelvanor::data::kSlotSurface],
                   pelvanor::mesh::InterpolateGridValue(project.Mesh.NodeMesh3D, point[pelvanor::data::kSlotX],
                                                        point[pelvanor::data::kSlotY]));
  EXPECT_TRUE(view->View3D.IsosurfacePolygons[0].empty());
  view->View3D.IsosurfacePolygons[0].resize(3);
  section->Views.hooks.ResetViews();
  EXPECT_TRUE(view->View3D.IsosurfacePolygons[0].empty());
  EXPECT_TRUE(view->View3D.ResetCanvasCaches);
}

// The sample with the real engine: each inversion step shows the new model in the section.
class ModelViewsEngineTest : public SampleEngineWindowFixture {
protected:
  // There are no extra bindings; the fixture supplies the window and the engine.
  void AddBindings() override {}
  void RemoveBindings() override {}
};

// The hook runs on every step. It first checks that the section matches the new model's plane. It
// then fills the section with kStale, so if a later model ever holds kStale, the section's old
// plane was written back into the model.
TEST_F(ModelViewsEngineTest, EachInversionStepRedrawsTheSectionFromTheNewModel) {
  constexpr double kStale = 777;  // marks the section's old plane
  auto& m = project.Model;
  int steps = 0;
  bool staleWrittenBack = false;
  // Chain wraps the window's own ShowModel, so the section still gets redrawn and the check runs
  // on each step.
  run->ShowModel = Chain<>(std::move(run->ShowModel), std::function<void()>([&] {
    ++steps;
    EXPECT_EQ(section->ActiveSection->Values(), PlaneOf(m)) << "step " << steps;
    for (const auto& plane : m.CellValues[1])
      for (const auto& column : plane)
        for (double v : column) staleWrittenBack |= v == kStale;
    ararofdoubleM stale = section->ActiveSection->Values();
    for (auto& column : stale)
      for (double& v : column) v = kStale;
    section->ActiveSection->SetValues(stale);
  }));
  project.Inversion.MaxIterations = 3;
  run->abcToolbarButton1Click();
  // Three iterations must give at least two steps. On failure, panel 7's text is printed to show
  // why the run stopped.
  EXPECT_GE(steps, 2) << form->PanelText(7).toStdString();
  EXPECT_FALSE(staleWrittenBack);
}

}  // namespace
