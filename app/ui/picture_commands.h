#pragma once
// The main window's pictures of the 3D view (Import/Export menu): "Save rotations" (11 pictures
// turned by 18 degrees each), "Save slides" (one picture per plane along the current cut), "Save
// 3D image" (one picture at a size of the user's, none when the size question is cancelled) and
// "Create video" (the "Record video" window).
// Pictures come from the 3D chart's framebuffer, never from the screen, so windows lying over the
// view are not saved. GUI thread only.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

#include "app/input_fields.h"
#include "app/project_state.h"
#include "platform/widgets/save_target.h"

class TpvMainForm;
class TpvModelViewBinding;

namespace pelvanor {
class Tvidfrm;
}

class TpvPictureCommands : public QObject {
  Q_OBJECT
public:
  // Wires the four menu items. form, project and modelView must outlive this object.
  TpvPictureCommands(TpvMainForm& form, ProjectState& project, TpvModelViewBinding& modelView);

  // Dialogs and messages; tests replace them. The choosers return the chosen file name (empty:
  // cancelled); ChoosePictureFile the name as typed, once mayWrite, which asks about the files of
  // the series, took it ("No" brings the dialog back).
  std::function<QString(const std::function<bool(const QString& typed)>& mayWrite)> ChoosePictureFile;
  std::function<QString()> ChooseImageFile;
  pelvanor::InputDialogRunner RunInputDialog;
  std::function<void(const QString&)> ShowMessage;
  // Asks once before a series replaces pictures of its names.
  pelvanor::ReplaceQuestion AskReplace;
  // Called with the recorder window once it is shown, before "Create video" waits for it.
  std::function<void(pelvanor::Tvidfrm&)> RecorderShown;

  void Saverotations1Click();
  void Saveslides1Click();
  void Save3Dimage1Click();
  void Createvideo1Click();

  // "Movie.avi" in the program folder.
  QString MovieFileName() const;

private:
  // The chart's present picture saved as a BMP file (through a temporary name); false after a
  // message when it cannot be written.
  bool SaveChartPicture(const QImage& picture, const QString& fileName);
  // The name typed for a series of count pictures (empty: cancelled), taken once none of its
  // pictures exists or AskReplace answered Yes to the question that names those that do.
  QString ChooseSeries(int count);
  QImage CaptureChart();

  TpvMainForm& form_;
  ProjectState& project_;
  TpvModelViewBinding& modelView_;
};
