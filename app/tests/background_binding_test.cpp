// The background pictures with the sample project open: its section picture found beside it and
// shown behind the cells, "Remove current", a 3D picture drawn in the 3D view, and the records kept
// through save and reopen (under Xvfb).
#include "app/ui/background_binding.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "main_window_fixture.h"
#include "platform/chart/chart_image_tool.h"
#include "survey/ui/xyz_rect_form.h"

#include <QLineEdit>

namespace {

class BackgroundBindingTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    backgrounds = std::make_unique<TpvBackgroundBinding>(*form, project, *files, *section, *view);
    backgrounds->Loaders.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
  }
  void RemoveBindings() override { backgrounds.reset(); }
  QImage Section() { return section->ActiveSection->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Pixels of the 3D view that are mostly red.
  int RedPixels() {
    view->View3DChart->repaint();
    QApplication::processEvents();
    const QImage shot = view->View3DChart->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        n += qRed(p) > 120 && qGreen(p) < 60 && qBlue(p) < 60;
      }
    return n;
  }
  std::unique_ptr<TpvBackgroundBinding> backgrounds;
};

TEST_F(BackgroundBindingTest, TheSamplesSectionPictureShowsUntilRemoved) {
  for (const char* item : {"Loadbackground1", "Removecurrent1", "Loadbackground2", "Loadbingmap1", "Removebackground1"})
    EXPECT_TRUE(form->MenuItem(item)->isEnabled()) << item;
  const auto& pictures = backgrounds->Loaders.Pictures;
  ASSERT_EQ(pictures.SectionBackgrounds.size(), 1u);
  EXPECT_EQ(pictures.SectionBitmaps.at(0).Width, 200);  // found beside the project
  EXPECT_TRUE(backgrounds->Loaders.BackgroundImage->Active);
  const QImage withPicture = Section();

  // Saved and reopened: the record comes back with the picture's full path.
  const QString saved = QString::fromStdString(folder.File("saved.pvn"));
  files->SaveAs(saved, 1, false);
  backgrounds->RemoveSectionBackgrounds();
  EXPECT_FALSE(backgrounds->Loaders.BackgroundImage->Active);
  const QImage without = Section();
  int differing = 0;
  for (int y = 0; y < without.height(); ++y)
    for (int x = 0; x < without.width(); ++x) differing += withPicture.pixel(x, y) != without.pixel(x, y);
  EXPECT_GT(differing, 5000);
  ASSERT_TRUE(files->OpenDataFile(saved));
  ASSERT_EQ(pictures.SectionBackgrounds.size(), 1u);
  EXPECT_TRUE(pictures.SectionBackgrounds[0].FileName.ends_with("examples/buried_block_section.png"));
  EXPECT_EQ(pictures.SectionBitmaps.at(0).Height, 120);
}

TEST_F(BackgroundBindingTest, APicturePlacedIn3DIsDrawnThere) {
  ASSERT_TRUE(view->View3DChart);
  view->View3D.View3DMode = 5;  // no model in front of the picture
  const std::string red = folder.File("red.png");
  QImage image(64, 32, QImage::Format_RGB32);
  image.fill(Qt::red);
  image.save(QString::fromStdString(red));
  EXPECT_LT(RedPixels(), 50);
  backgrounds->Loaders.ShowCornersForm = [](Txyzrect&) {};  // the plane shown, as proposed
  backgrounds->Loaders.Load3DBackground(QString::fromStdString(red));
  view->Redraw();
  EXPECT_GT(RedPixels(), 2000);
  form->MenuItem("Removebackground1")->trigger();
  EXPECT_LT(RedPixels(), 50);
}

// Background 2D > "Load background" with the plan (XY) shown says why before a file is asked for.
TEST_F(BackgroundBindingTest, LoadBackgroundOnAnXYPlaneSaysWhyBeforeAskingForAFile) {
  project.Model.SectionPlaneKind = 2;
  bool asked = false;
  backgrounds->ChooseSectionFile = [&asked] { return asked = true, QString(); };
  std::vector<std::string> messages;
  backgrounds->Loaders.ShowMessage = [&messages](const QString& text) { messages.push_back(text.toStdString()); };
  form->MenuItem("Loadbackground1")->trigger();
  EXPECT_FALSE(asked);
  EXPECT_EQ(messages, std::vector<std::string>{"Switch to XZ or YZ plane mode"});
}

// The sample's section picture stood up in front of the model, kept as a picture of the view.
TEST_F(BackgroundBindingTest, PictureOfTheViewWithASectionPictureInFront) {
  ASSERT_TRUE(view->View3DChart);
  backgrounds->Loaders.ShowCornersForm = [](Txyzrect& form) {
    const QStringList corners{"0", "-40", "0", "200", "-40", "0", "200", "-40", "-60", "0", "-40", "-60"};
    for (int i = 0; i < 12; ++i) form.Edits()[i]->setText(corners[i]);
  };
  const QString picture = QString::fromStdString(std::string(PELVANOR_SAMPLE_PROJECT)).replace(".pvn", "_section.png");
  backgrounds->Loaders.Load3DBackground(picture);
  view->Redraw();
  view->View3DChart->repaint();
  QApplication::processEvents();
  const QImage shot = view->View3DChart->grabFramebuffer();
  EXPECT_FALSE(shot.isNull());
  shot.save(PELVANOR_GL_OUTPUT "/background_3d.png");
}

}  // namespace
