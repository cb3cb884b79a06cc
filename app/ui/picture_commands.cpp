/*
 * Carries out the four picture commands of the 3D view, and each returns at once when there is no
 * chart. The rotation, slide and image commands ask for a file through the replaceable chooser
 * members, change the view state (camera rotation, section plane, or zoom and chart size), capture
 * and save, then put that state back and redraw. CaptureChart redraws before grabbing, so each
 * frame shows the state just set. SaveChartPicture reports a failure through ShowMessage, and that
 * failure ends a series at that picture. "Create video" hands frame grabbing to a recorder window
 * and waits in a local event loop for its Finished signal.
 */
#include "app/ui/picture_commands.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/ui/input_dialog.h"
#include "app/ui/main_form.h"
#include "app/ui/model_view_binding.h"
#include "numerics/file_replace.h"
#include "platform/chart/image_file.h"
#include "platform/widgets/message_boxes.h"
#include "view3d/picture_series.h"
#include "view3d/ui/video_recorder_form.h"
#include "platform/widgets/file_dialogs.h"

namespace {
// The first picture is taken at the kept rotation and each later one is 18 further on, so the 11
// pictures cover offsets 0, 18, …, 180.
constexpr int kRotationPictures = 11;
constexpr double kRotationStep = 18;
}  // namespace

TpvPictureCommands::TpvPictureCommands(TpvMainForm& form, ProjectState& project, TpvModelViewBinding& modelView)
    : QObject(&form), form_(form), project_(project), modelView_(modelView) {
  // The dialog's name check is passed on to mayWrite with the typed name only; the dialog's second
  // argument is ignored.
  ChoosePictureFile = [this](const std::function<bool(const QString&)>& mayWrite) {
    return pelvanor::ChooseSaveBaseName(&form_, "Save pictures", "Bitmap files (*.bmp)", nullptr, {},
                                        [&mayWrite](const QString& typed, const QString&) { return mayWrite(typed); });
  };
  ChooseImageFile = [this] {
    return pelvanor::ChooseSaveFileName(&form_, "Save 3D image", "Bitmap files (*.bmp)");
  };
  RunInputDialog = ModalInputDialog(&form_);
  AskReplace = pelvanor::AskToReplace(&form_);
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };
  form_.SetHandler("Saverotations1Click", [this] { Saverotations1Click(); });
  form_.SetHandler("Saveslides1Click", [this] { Saveslides1Click(); });
  form_.SetHandler("Save3Dimage1Click", [this] { Save3Dimage1Click(); });
  form_.SetHandler("Createvideo1Click", [this] { Createvideo1Click(); });
}

QString TpvPictureCommands::MovieFileName() const {
  return QDir(QFileInfo(form_.ProgramPath()).absolutePath()).filePath("Movie.avi");
}

// The redraw comes first so that a rotation or plane just changed is in the captured frame.
QImage TpvPictureCommands::CaptureChart() {
  modelView_.Redraw();
  return modelView_.View3DChart->CaptureFrame();
}

bool TpvPictureCommands::SaveChartPicture(const QImage& picture, const QString& fileName) {
  std::string error;
  if (!pelvanor::chart::SaveImageFile(picture, fileName, "BMP", error)) {
    ShowMessage(QString::fromStdString(error));
    return false;
  }
  return true;
}

// Every file of the series is checked before the name is taken; for count 11 these are the series
// names for n = 0 to 10 built from the typed name's base.
QString TpvPictureCommands::ChooseSeries(int count) {
  return ChoosePictureFile([this, count](const QString& typed) {
    const std::string base = pelvanor::SeriesBaseName(typed.toStdString());
    QStringList names;
    for (int n = 0; n < count; ++n) names << QString::fromStdString(pelvanor::SeriesFileName(base, n));
    // The dialog confirmed none of them: it asked nothing.
    return pelvanor::MayReplace({}, names, {}, AskReplace);
  });
}

void TpvPictureCommands::Saverotations1Click() {
  if (!modelView_.View3DChart) return;
  const QString chosen = ChooseSeries(kRotationPictures);
  if (chosen.isEmpty()) return;
  const std::string base = pelvanor::SeriesBaseName(chosen.toStdString());
  double& rotation = modelView_.View3D.Camera.Rotation;
  const double kept = rotation;
  // Pending events are handled once here; the capture loop itself processes none.
  QApplication::processEvents();
  for (int n = 0; n < kRotationPictures; ++n) {
    if (!SaveChartPicture(CaptureChart(), QString::fromStdString(pelvanor::SeriesFileName(base, n)))) break;
    rotation += kRotationStep;
  }
  // This is reached whether the loop finished or broke on a failed save, so the camera always
  // returns to its kept rotation.
  rotation = kept;
  modelView_.Redraw();
}

void TpvPictureCommands::Saveslides1Click() {
  if (!modelView_.View3DChart) return;
  auto& model = project_.Model;
  const int kind = model.SectionPlaneKind;
  // Only kinds 0 to 2 are used, since the kind indexes CutPlaneIndex; any other kind does nothing.
  if (kind < 0 || kind > 2) return;
  const int slides = pelvanor::SlideCount(kind, model.ModelNodes);
  const QString chosen = ChooseSeries(slides);
  if (chosen.isEmpty()) return;
  const std::string base = pelvanor::SeriesBaseName(chosen.toStdString());
  const int kept = model.SectionPlaneIndex;
  // With SynchronousCut, the cut plane of the same kind follows the section plane, both while
  // saving and when the kept index is put back.
  const auto moveTo = [&model, kind](int index) {
    model.SectionPlaneIndex = index;
    if (model.SynchronousCut) model.CutPlaneIndex[static_cast<std::size_t>(kind)] = index;
  };
  QApplication::processEvents();
  for (int n = 0; n < slides; ++n) {
    moveTo(n);
    if (!SaveChartPicture(CaptureChart(), QString::fromStdString(pelvanor::SeriesFileName(base, n)))) break;
  }
  moveTo(kept);
  modelView_.Redraw();
}

void TpvPictureCommands::Save3Dimage1Click() {
  pelvanor::View3DWidget* chart = modelView_.View3DChart;
  if (!chart) return;
  const QString chosen = ChooseImageFile();
  if (chosen.isEmpty()) return;
  const int chartW = chart->width(), chartH = chart->height();
  int w = chartW, h = chartH;
  std::unique_ptr<pelvanor::InputDialog> dialog;
  pelvanor::CreateInputDialog(dialog, "Image sizes");
  // Both sizes start at the chart's size and are limited to 100 to 2000.
  pelvanor::AddInputField(*dialog, "Width", "", pelvanor::InputKind::Whole, 0, &w, 100, 2000);
  pelvanor::AddInputField(*dialog, "Height", "", pelvanor::InputKind::Whole, 0, &h, 100, 2000);
  bool answered = false;
  // answered is set only when the dialog returned texts, so a cancel leaves w and h unused and
  // returns below.
  pelvanor::ReadInputFields(dialog, false, [this, &answered](const pelvanor::InputDialog& sizes,
                                                             const pelvanor::InputRefusal& refusal) {
    std::optional<std::vector<std::string>> texts = RunInputDialog(sizes, refusal);
    answered = texts.has_value();
    return texts;
  });
  if (!answered || w <= 0 || h <= 0) return;
  const QString fileName = QString::fromStdString(pelvanor::WithExtension(chosen.toStdString(), ".bmp"));
  double& zoom = modelView_.View3D.Camera.Zoom;
  const double kept = zoom;
  // The zoom is worked out from the chart and image sizes, and the kept zoom is restored right
  // after the capture.
  zoom = pelvanor::ImageZoom(chartW, chartH, w, h, static_cast<int>(std::lround(kept)));
  // The chart draws itself at the image's size for this one frame.
  const QRect geometry = chart->geometry();
  // The saved geometry puts the chart back at its place and size after the one frame.
  chart->resize(w, h);
  const QImage picture = CaptureChart();
  chart->setGeometry(geometry);
  zoom = kept;
  SaveChartPicture(picture, fileName);
  modelView_.Redraw();
}

void TpvPictureCommands::Createvideo1Click() {
  pelvanor::View3DWidget* chart = modelView_.View3DChart;
  if (!chart) return;
  auto* recorder = new pelvanor::Tvidfrm(&form_);
  recorder->RotationTimer = modelView_.Timer4;
  recorder->move(50, 50);
  recorder->FileName = MovieFileName().toStdString();
  // Frame sizes are rounded down to even numbers; for example, a chart 801 wide gives 800.
  recorder->FrameWidth = 2 * (chart->width() / 2);
  recorder->FrameHeight = 2 * (chart->height() / 2);
  // The chart is checked again on each grab, because the grab can happen while the recorder runs.
  recorder->GrabFrame = [this] { return modelView_.View3DChart ? modelView_.View3DChart->CaptureFrame() : QImage(); };
  QEventLoop waiting;
  connect(recorder, &pelvanor::Tvidfrm::Finished, &waiting, &QEventLoop::quit);
  recorder->show();
  if (modelView_.Timer4) modelView_.Timer4->start();
  if (RecorderShown) RecorderShown(*recorder);
  // The wait happens only when RecordState is still -1 after the show and RecorderShown; otherwise
  // the timer is stopped and the window deleted at once.
  if (recorder->RecordState == -1) waiting.exec();
  if (modelView_.Timer4) modelView_.Timer4->stop();
  delete recorder;
}
