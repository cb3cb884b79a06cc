// The line editor on the sample project through EditSurveyLines, offscreen: the sample's lines in
// the editor, "Create lines auto", a redrawn line, the chainages the points get, and the lines
// kept through a save and a reopen.
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

#include "app/survey_line_assignment.h"
#include "data/project_open.h"
#include "survey/ui/survey_lines_form.h"

using namespace pelvanor;

namespace {

struct Sample {
  data::DataState data;
  model::ModelState model;
  mesh::MeshState mesh;
  data::ProjectExtras extras;
  data::ProjectRefs Refs() { return {data, model, mesh, extras}; }
  SurveyLineTargets Targets() { return {data, extras, mesh}; }
  bool Read(const std::filesystem::path& path) {
    std::string error;
    return data::ReadDataFile(path, Refs(), error) == data::OpenedAs::kProject;
  }
};

// Runs step on the editor once it is shown modally.
void WhenShown(TFormsurv& form, std::function<void()> step) {
  auto* timer = new QTimer(&form);
  QObject::connect(timer, &QTimer::timeout, &form, [timer, &form, step] {
    if (!form.isVisible()) return;
    timer->stop();
    step();
  });
  timer->start(10);
}

// The sample's 10 lines of 21 stations, regrouped automatically, line 4 redrawn from a to b.
void RegroupAndRedraw(TFormsurv& form, complexM a, complexM b) {
  ASSERT_EQ(form.Lines.Lines.size(), 10u);
  for (const auto& line : form.Lines.Lines) EXPECT_EQ(line.Stations.size(), 21u);
  form.Createlinesauto1Click();
  ASSERT_EQ(form.Lines.Lines.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(form.Lines.Lines[i].Stations.size(), 21u);
    EXPECT_EQ(form.Lines.Lines[i].Polyline, (arofcomplexM{{0, 20.0 * i}, {200, 20.0 * i}}));
  }
  form.Lines.SelectLine(3);
  form.Lines.LineNodes[3] = {a, b};
  form.Lines.SelectInBand(200, 180);
}

}  // namespace

TEST(SurveyLinesSample, LinesAppliedAndKept) {
  Sample s;
  ASSERT_TRUE(s.Read(PELVANOR_SAMPLE_PROJECT));
  TFormsurv form;
  const complexM a{0, 60}, b{200, 90};
  WhenShown(form, [&] {
    RegroupAndRedraw(form, a, b);
    form.SpeedButton8Click();
    if (form.isVisible()) form.done(QDialog::Rejected);  // a failed step must not hang the test
  });
  ASSERT_TRUE(EditSurveyLines(form, 1, false, s.Targets()));
  EXPECT_EQ(form.windowTitle(), "Set lines for gravity survey");

  // Chainage of a station on the slanted line: its projection (P - A) . (B - A) / |B - A|.
  const double length = std::hypot(b.re - a.re, b.im - a.im);
  const auto& points = s.data.ObsPoints[1];
  int onSlant = 0;
  for (const auto& p : points) {
    if (p.LineNumber() != 3) continue;
    ++onSlant;
    const double along = ((p[data::kSlotX] - a.re) * (b.re - a.re) + (p[data::kSlotY] - a.im) * (b.im - a.im)) / length;
    EXPECT_NEAR(p[data::kSlotPosition], along, 1e-9);
  }
  EXPECT_GT(onSlant, 0);
  EXPECT_EQ(points[0].LineNumber(), 0);
  EXPECT_EQ(points[0][data::kSlotPosition], 0);
  EXPECT_EQ(points[21 * 9 + 20][data::kSlotPosition], 200);

  QTemporaryDir dir;
  const std::filesystem::path saved = dir.filePath("lines.pvn").toStdString();
  std::string error;
  ASSERT_FALSE(data::SaveProjectFile(saved, s.Refs(), false, false, error).empty()) << error;
  Sample reopened;
  ASSERT_TRUE(reopened.Read(saved));
  EXPECT_EQ(reopened.extras.SurveyLineSets[1], s.extras.SurveyLineSets[1]);
  EXPECT_EQ(reopened.extras.Window.LineNumbers[1], s.extras.Window.LineNumbers[1]);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(reopened.data.ObsPoints[1][i].LineNumber(), points[i].LineNumber());
    EXPECT_EQ(reopened.data.ObsPoints[1][i][data::kSlotPosition], points[i][data::kSlotPosition]);
  }
}
