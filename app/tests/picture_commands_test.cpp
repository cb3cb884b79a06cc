// Pictures and video of the 3D view with the sample project open, under a real OpenGL context
// (Xvfb); files are checked by decoding them again (Qt's BMP reader, ffprobe).
#include "app/ui/picture_commands.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "main_window_fixture.h"
#include "numerics/tests/save_rules.h"
#include "view3d/ui/video_recorder_form.h"

namespace {

class PictureCommandsTest : public SampleSectionFixture {
protected:
  void AddBindings() override {
    pictures = std::make_unique<TpvPictureCommands>(*form, project, *view);
    // The dialog typed into once: after "No" to the series' question it is cancelled.
    pictures->ChoosePictureFile = [this](const std::function<bool(const QString&)>& mayWrite) {
      return chosen.isEmpty() || mayWrite(chosen) ? chosen : QString();
    };
    pictures->ChooseImageFile = [this] { return chosen; };
    pictures->RunInputDialog = [this](const pelvanor::InputDialog& dialog, const pelvanor::InputRefusal& refusal)
        -> std::optional<std::vector<std::string>> {
      EXPECT_EQ(dialog.Caption, "Image sizes");
      for (const std::vector<std::string>& texts : sizes) {
        std::string why = refusal(texts);
        if (why.empty()) return texts;
        refusals.push_back(std::move(why));
      }
      return std::nullopt;
    };
    pictures->ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };
    pictures->AskReplace.Ask = [this](const QString& text) {
      questions.push_back(text.toStdString());
      return replace;
    };
    view->View3DChart->DrawOverlay = [this](pelvanor::TGLCanvas&, const pelvanor::SceneProjection&) {
      zoomsDrawn.push_back(view->View3D.Camera.Zoom);
    };
  }
  void RemoveBindings() override { pictures.reset(); }

  // The BMP files of a series under base, numbered from 0 while they exist.
  std::vector<QImage> Series(const std::filesystem::path& base) {
    std::vector<QImage> images;
    for (int n = 0;; ++n) {
      const std::filesystem::path file = base.string() + std::to_string(n) + ".bmp";
      if (!std::filesystem::exists(file)) return images;
      images.emplace_back(QString::fromStdString(file.string()), "BMP");
    }
  }

  std::unique_ptr<TpvPictureCommands> pictures;
  QString chosen;
  // The sizes answered in turn, each with OK; Cancel once every answer was refused.
  std::vector<std::vector<std::string>> sizes;
  std::vector<std::string> refusals;
  std::vector<std::string> messages;
  std::vector<std::string> questions;  // asked before a series replaced files, answered by replace
  bool replace = true;
  std::vector<double> zoomsDrawn;
};

TEST_F(PictureCommandsTest, RotationsAreElevenDifferentPicturesInTheChosenFolderAndTheAngleIsRestored) {
  // A dotted folder keeps the files; the name keeps its own dots, without its ".bmp".
  const std::filesystem::path dotted = folder.Path() / "proj.v2";
  std::filesystem::create_directory(dotted);
  chosen = QString::fromStdString((dotted / "run.1.bmp").string());
  view->View3D.Camera.Rotation = 30;
  pictures->Saverotations1Click();
  const std::vector<QImage> images = Series(dotted / "run.1");
  ASSERT_EQ(images.size(), 11u);
  std::set<QByteArray> distinct;
  for (const QImage& image : images) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view->View3DChart->size());
    distinct.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
  }
  EXPECT_EQ(distinct.size(), 11u);
  // The picture of the docs: every other picture of the series, at half size.
  {
    const QSize cell = images[0].size() / 2;
    QImage sheet(cell.width() * 3, cell.height() * 2, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int n = 0; n < 6; ++n)
      painter.drawImage(QRect(QPoint(cell.width() * (n % 3), cell.height() * (n / 3)), cell), images[2 * n]);
    painter.end();
    sheet.save(PELVANOR_GL_OUTPUT "/rotation_series.png");
  }
  EXPECT_EQ(view->View3D.Camera.Rotation, 30);
  EXPECT_TRUE(messages.empty());

  // Cancelled: nothing is written.
  chosen.clear();
  pictures->Saverotations1Click();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dotted), {}), 11);
  EXPECT_TRUE(questions.empty());
}

// A series is named after the name typed, its dots kept (only ".bmp" is cut, in any case), and
// asks once, naming only the files of the series that exist: the user's pictures of those names
// are replaced after Yes alone, and files of other names are never touched.
TEST_F(PictureCommandsTest, ASeriesKeepsTheDottedNameTypedAndAsksOnceAboutTheFilesItWrites) {
  auto& model = project.Model;
  model.SectionPlaneKind = 2;
  const int layers = static_cast<int>(model.ModelNodes[0][0].size()) - 1;
  ASSERT_GT(layers, 3);
  const struct {
    const char* command;
    std::function<void()> click;
    int pictures;
  } commands[] = {{"Save rotations", [&] { pictures->Saverotations1Click(); }, 11},
                  {"Save slides", [&] { pictures->Saveslides1Click(); }, layers}};
  // What stands in the folder before the save, all of it the user's: nothing; one picture of the
  // series' names beside the name typed with ".bmp" and the first picture of that name cut at its
  // first dot; the series' last picture alone; or every picture of the series.
  enum class There { Nothing, UsersFiles, LastPicture, WholeSeries };
  const std::vector<std::string> usersFiles = {"ham_2026.12.153.bmp", "ham_2026.12.15.bmp", "ham_20260.bmp"};
  const struct {
    const char* row;
    const char* typed;
    There there;
    bool yes;
  } cases[] = {
      {"nothing there", "ham_2026.12.15", There::Nothing, false},
      {"over the user's files, No", "ham_2026.12.15", There::UsersFiles, false},
      {"over the user's files, Yes", "ham_2026.12.15", There::UsersFiles, true},
      {"typed with its extension in capitals, Yes", "ham_2026.12.15.BMP", There::UsersFiles, true},
      {"over the series' last picture, No", "ham_2026.12.15", There::LastPicture, false},
      {"over a whole series, No", "ham_2026.12.15.bmp", There::WholeSeries, false},
      {"over a whole series, Yes", "ham_2026.12.15.bmp", There::WholeSeries, true},
  };
  const std::string own = "the user's own picture";
  int round = 0;
  for (const auto& command : commands) {
    std::vector<std::string> series;
    for (int n = 0; n < command.pictures; ++n) series.push_back("ham_2026.12.15" + std::to_string(n) + ".bmp");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(command.command) + ", " + c.row);
      const std::filesystem::path dir = folder.Path() / ("round" + std::to_string(round++));
      std::filesystem::create_directory(dir);
      const std::vector<std::string> there = c.there == There::UsersFiles    ? usersFiles
                                             : c.there == There::LastPicture ? std::vector<std::string>{series.back()}
                                             : c.there == There::WholeSeries ? series
                                                                             : std::vector<std::string>{};
      for (const std::string& name : there) std::ofstream(dir / name, std::ios::binary) << own;
      chosen = QString::fromStdString((dir / c.typed).string());
      replace = c.yes;
      questions.clear();
      command.click();

      const std::string named =
          c.there == There::Nothing       ? ""
          : c.there == There::UsersFiles  ? "\"ham_2026.12.153.bmp\" already exists.\nDo you want to replace it?"
          : c.there == There::LastPicture ? "\"" + series.back() + "\" already exists.\nDo you want to replace it?"
                                          : "\"ham_2026.12.150.bmp\" already exists.\n\"ham_2026.12.151.bmp\" already exists.";
      EXPECT_EQ(questions.size(), named.empty() ? 0u : 1u);
      for (const std::string& question : questions) EXPECT_TRUE(question.starts_with(named)) << question;
      const bool written = c.there == There::Nothing || c.yes;
      std::set<std::string> expected(there.begin(), there.end());
      if (written) expected.insert(series.begin(), series.end());
      const std::vector<std::string> names = pelvanor::testing_support::FolderNames(dir);
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
      for (const std::string& name : names) {
        const bool ofTheSeries = std::find(series.begin(), series.end(), name) != series.end();
        const bool replaced = pelvanor::testing_support::FileText(dir / name) != own;
        EXPECT_EQ(replaced, ofTheSeries && written) << name;
        if (replaced) {
          EXPECT_FALSE(QImage(QString::fromStdString((dir / name).string()), "BMP").isNull()) << name;
        }
      }
      EXPECT_TRUE(messages.empty());
    }
  }
}

// The image is written under the name the dialog confirmed, its extension in capitals kept.
TEST_F(PictureCommandsTest, AnImageNamedInCapitalsIsTheFileWritten) {
  sizes = {{"200", "100"}};
  pelvanor::testing_support::ExpectTypedNameWritten(folder.Path() / "shot.BMP", [this](const std::filesystem::path& f) {
    chosen = QString::fromStdString(f.string());
    pictures->Save3Dimage1Click();
    return messages.empty();
  });
  EXPECT_EQ(QImage(QString::fromStdString(folder.File("shot.BMP")), "BMP").size(), QSize(200, 100));
}

TEST_F(PictureCommandsTest, SlidesOfAnXYCutAreOnePerLayerAndTheIndicesAreRestored) {
  auto& model = project.Model;
  model.SectionPlaneKind = 2;
  model.SectionPlaneIndex = 1;
  model.CutPlaneIndex[2] = 1;
  model.SynchronousCut = true;
  const int layers = static_cast<int>(model.ModelNodes[0][0].size()) - 1;
  ASSERT_GT(layers, 1);
  chosen = QString::fromStdString(folder.File("slide.bmp"));
  pictures->Saveslides1Click();
  EXPECT_EQ(Series(folder.Path() / "slide").size(), static_cast<std::size_t>(layers));
  EXPECT_EQ(model.SectionPlaneIndex, 1);
  EXPECT_EQ(model.CutPlaneIndex[2], 1);
}

TEST_F(PictureCommandsTest, AnImageIsDrawnAtTheAskedSizeWithTheZoomScaledAndRestored) {
  view->View3D.Camera.Zoom = 100;
  view->View3DChart->resize(1000, 500);
  chosen = QString::fromStdString(folder.File("big.png"));
  sizes = {{"2000", "2000"}};
  zoomsDrawn.clear();
  pictures->Save3Dimage1Click();
  // round((1000 / 2000 + 500 / 2000) 100 / 2) = round(37.5) = 38, halves to even.
  ASSERT_FALSE(zoomsDrawn.empty());
  EXPECT_EQ(zoomsDrawn.front(), 38);
  EXPECT_EQ(view->View3D.Camera.Zoom, 100);
  const QImage big(QString::fromStdString(folder.File("big.bmp")), "BMP");
  EXPECT_EQ(big.size(), QSize(2000, 2000));

  // The sizes shown are the chart's own; a size outside 100..2000 is refused by name, and Cancel
  // writes no picture.
  view->View3DChart->resize(640, 480);
  chosen = QString::fromStdString(folder.File("own"));
  for (const std::vector<std::vector<std::string>>& answers :
       {std::vector<std::vector<std::string>>{{"50", "3000"}}, std::vector<std::vector<std::string>>{}}) {
    sizes = answers;
    pictures->Save3Dimage1Click();
    EXPECT_FALSE(std::filesystem::exists(folder.File("own.bmp")));
  }
  EXPECT_EQ(refusals, std::vector<std::string>{"\"Width\" must lie between 100 and 2000."});
  sizes = {{"640", "480"}};
  pictures->Save3Dimage1Click();
  EXPECT_EQ(QImage(QString::fromStdString(folder.File("own.bmp")), "BMP").size(), QSize(640, 480));
}

// What ffprobe reports of the video's stream and frames.
QString Probe(const QStringList& entries, const std::string& file) {
  QProcess probe;
  probe.start("ffprobe", QStringList{"-v", "error", "-select_streams", "v"} + entries +
                             QStringList{"-of", "default=noprint_wrappers=1", QString::fromStdString(file)});
  probe.waitForFinished(30000);
  return QString::fromUtf8(probe.readAllStandardOutput());
}

TEST_F(PictureCommandsTest, AVideoOfThirtyFramesIsAnXvidAviOfTheEvenSizedChart) {
  view->View3DChart->resize(801, 401);
  bool rotating = false;
  pictures->RecorderShown = [&](pelvanor::Tvidfrm& recorder) {
    rotating = view->Timer4->isActive();
    recorder.CaptureTimer->stop();  // the frames are taken below, one by one
    recorder.abcToolbarButton1->click();
    ASSERT_TRUE(recorder.Recording);
    for (int n = 0; n < 30; ++n) {
      view->Timer4Timer();
      recorder.CaptureFrame();
    }
    recorder.abcToolbarButton1->click();
  };
  pictures->Createvideo1Click();
  EXPECT_TRUE(rotating);
  EXPECT_FALSE(view->Timer4->isActive());
  const std::string movie = pictures->MovieFileName().toStdString();
  ASSERT_TRUE(std::filesystem::exists(movie));
  const QString stream = Probe({"-count_frames", "-show_entries",
                                "stream=codec_name,codec_tag_string,avg_frame_rate,width,height,nb_read_frames"},
                               movie);
  for (const char* expected : {"codec_name=mpeg4", "codec_tag_string=XVID", "avg_frame_rate=1000/67", "width=800",
                               "height=400", "nb_read_frames=30"})
    EXPECT_TRUE(stream.contains(expected)) << expected << "\n" << stream.toStdString();
  QString keys = Probe({"-show_entries", "frame=key_frame"}, movie);
  QString expected;
  for (int n = 0; n < 30; ++n) expected += n % 15 == 0 ? "key_frame=1\n" : "key_frame=0\n";
  EXPECT_EQ(keys, expected);
}

TEST_F(PictureCommandsTest, ClosingTheRecorderWithoutRecordingWritesNoVideo) {
  pictures->RecorderShown = [](pelvanor::Tvidfrm& recorder) { recorder.close(); };
  pictures->Createvideo1Click();
  EXPECT_FALSE(std::filesystem::exists(pictures->MovieFileName().toStdString()));
}

}  // namespace

namespace {

TEST_F(PictureCommandsTest, ARecordingStopsByItselfTwoMinutesAfterItStartedWhateverRepaintsTheRecorder) {
  int recordingAfter120 = -1;
  pictures->RecorderShown = [&](pelvanor::Tvidfrm& recorder) {
    recorder.abcToolbarButton1->click();
    for (int second = 0; second < 120; ++second) {
      recorder.repaint();
      recorder.showTime();
    }
    recordingAfter120 = recorder.Recording;
    recorder.showTime();
  };
  pictures->Createvideo1Click();
  EXPECT_EQ(recordingAfter120, 1);
  EXPECT_TRUE(std::filesystem::exists(pictures->MovieFileName().toStdString()));
}

}  // namespace

namespace {

TEST_F(PictureCommandsTest, AVideoThatCannotStartSaysWhyAndTheRecorderStaysOpen) {
  // A folder in the way of "Movie.avi" cannot be deleted.
  const std::filesystem::path blocked = pictures->MovieFileName().toStdString();
  std::filesystem::create_directory(blocked);
  std::ofstream(blocked / "inside") << "kept";
  std::vector<std::string> errors;
  bool stillOpen = false;
  pictures->RecorderShown = [&](pelvanor::Tvidfrm& recorder) {
    recorder.ShowError = [&](const QString& text) { errors.push_back(text.toStdString()); };
    recorder.abcToolbarButton1->click();
    stillOpen = recorder.isVisible() && !recorder.Recording && recorder.RecordState == -1;
    recorder.close();
  };
  pictures->Createvideo1Click();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Could not delete ", 0), 0u) << errors[0];
  EXPECT_TRUE(stillOpen);
}

}  // namespace
