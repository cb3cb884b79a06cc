/*
 * Ties the borehole logs in CarotageList to the main form's menus, the active 2D section and the
 * 3D view. The constructor installs replaceable callbacks for file choice, parameter choice, text
 * input, messages and hints. It chains handlers onto the section hooks, the section's overlay
 * painting and mouse moves, and the project open/save hooks. Each change to the list goes through
 * PlaceLogs, which locates the columns on the model nodes, marks those on the plane shown and
 * samples each log's surface height. A redraw and the optional LogsChanged callback follow.
 */
#include "app/ui/borehole_binding.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QToolTip>

#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "mesh/plane_geometry.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/refused_apply.h"
#include "survey/borehole_placement.h"
#include "survey/carotage_handover.h"
#include "survey/carotage_file.h"
#include "survey/layered_model_file.h"
#include "survey/ui/borehole_editor_form.h"
#include "survey/ui/borehole_section_painter.h"
#include "survey/ui/parameter_choice.h"
#include "survey/ui/positions_form.h"
#include "views2d/ui/range_input.h"
#include "platform/widgets/file_dialogs.h"

TpvBoreholeBinding::~TpvBoreholeBinding() = default;

TpvBoreholeBinding::TpvBoreholeBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files,
                                       TpvModelSectionBinding& section, TpvModelViewBinding& modelView)
    : form_(form), project_(project), files_(files), section_(section), modelView_(modelView) {
  // The 3D view reads the logs straight from CarotageList.
  modelView.Boreholes = &CarotageList;
  ChooseFile = [this] {
    return pelvanor::ChooseOpenFileName(&form_, "Load borehole data", "Borehole/log files (*.crt *.mod1d)");
  };
  ChooseParameter = [this](const QStringList& names) { return pelvanor::survey::ChooseParameter(names, &form_); };
  InputQuery = [this](const QString& caption, const QString& prompt, QString& text) {
    return pelvanor::views2d::AskText(&form_, caption, prompt, text);
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };
  // The hint shows as a tooltip on the active section at the mouse point mapped to screen; without
  // a section nothing shows.
  ShowHint = [this](const QString& hint, const QPoint& at) {
    if (pelvanor::views2d::TTModelSection2d* chart = section_.ActiveSection)
      QToolTip::showText(chart->mapToGlobal(at), hint, chart);
  };

  auto& hooks = section.Views.hooks;
  hooks.ClearCarotage = Chain<>(std::move(hooks.ClearCarotage), std::function<void()>([this] { CarotageList.clear(); }));
  hooks.SelectCarotageOnSection = Chain<>(std::move(hooks.SelectCarotageOnSection),
                                         std::function<void()>([this] { SelectOnSection(CarotageList); }));
  hooks.DrawCarotageLogs = Chain<>(std::move(hooks.DrawCarotageLogs), std::function<void()>([this] {
                                     if (section_.ActiveSection) section_.ActiveSection->update();
                                   }));
  hooks.FitDataToMesh =
      Chain<>(std::move(hooks.FitDataToMesh), std::function<void()>([this] { PlaceLogs(CarotageList); }));
  // section.ActiveSection is dereferenced here, so it must exist when this binding is built.
  section.ActiveSection->OnDrawOverlays =
      Chain<QPainter&>(std::move(section.ActiveSection->OnDrawOverlays),
                       std::function<void(QPainter&)>([this](QPainter& painter) { PaintSectionLogs(painter); }));
  using pelvanor::chart::TShiftState;
  section.ActiveSection->OnMouseMove = Chain<TShiftState, int, int>(
      std::move(section.ActiveSection->OnMouseMove),
      std::function<void(TShiftState, int, int)>([this](TShiftState, int x, int y) { ShowLayerHint(x, y); }));
  // The logs live here; a project file brings its own, and every save and open takes them along.
  files.AfterOpen = Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool project) {
                                  // Only a project brings a list; any other open keeps the current
                                  // logs but places them again and redraws.
                                  if (project) CarotageList = files_.Extras.CarotageList;
                                  PlaceLogs(CarotageList);
                                  RedrawViews();
                                }));
  files.GatherViewValues = Chain<pelvanor::data::ProjectExtras&>(
      std::move(files.GatherViewValues),
      std::function<void(pelvanor::data::ProjectExtras&)>(
          [this](pelvanor::data::ProjectExtras& extras) { extras.CarotageList = CarotageList; }));

  form.SetHandler("Loadboreholedata1Click", [this] {
    const QString name = ChooseFile();
    if (!name.isEmpty()) LoadBoreholeData(name);
  });
  // By default the editor runs modally; RunEditor and EditPositions can be replaced.
  RunEditor = [](pelvanor::survey::Tbhfrm1& editor) { editor.exec(); };
  EditPositions = [this](pelvanor::data::arcar& list) { return pelvanor::survey::EditBoreholePositions(list, &form_); };
  form.SetHandler("CreateEditboreholedata1Click", [this] { EditCarotage(); });
  form.SetHandler("Editpositions1Click", [this] { EditBoreholePositions(); });
  form.SetHandler("Removeboreholedata1Click", [this] { RemoveBoreholeData(); });
  form.SetHandler("Setcolumnswidth1Click", [this] { SetColumnsWidth(); });
}

void TpvBoreholeBinding::SelectOnSection(pelvanor::data::arcar& logs) {
  pelvanor::survey::SelectCarotageOnSection(logs, project_.Model.SectionPlaneKind, project_.Model.SectionPlaneIndex);
}

// Columns are located from the model nodes first, then marked for the plane shown; SurfaceZ is the
// node mesh interpolated at the log's x and y.
void TpvBoreholeBinding::PlaceLogs(pelvanor::data::arcar& logs) {
  pelvanor::survey::LocateCarotageColumns(logs, project_.Model.ModelNodes);
  SelectOnSection(logs);
  for (auto& log : logs) log.SurfaceZ = pelvanor::mesh::InterpolateGridValue(project_.Mesh.NodeMesh3D, log.X, log.Y);
}

void TpvBoreholeBinding::RedrawViews() {
  pelvanor::model::CallHook(section_.Views.hooks.Redraw3DView);
  if (section_.ActiveSection) section_.ActiveSection->update();
}

void TpvBoreholeBinding::RedrawAfterChange() {
  RedrawViews();
  // LogsChanged is optional and runs only after the views are redrawn.
  if (LogsChanged) LogsChanged();
}

void TpvBoreholeBinding::LoadBoreholeData(const QString& fileName) {
  const std::string path = fileName.toStdString();
  // A path containing mod1d in any letter case goes to the layered model reader, which asks for
  // one parameter among the file's names. Every other file is read as a carotage file.
  if (fileName.toLower().contains("mod1d")) {
    std::string error;
    const bool read = pelvanor::survey::ReadLayeredModelFile(
        path, CarotageList,
        [this](const pelvanor::arofstrM& names) {
          QStringList list;
          for (const auto& n : names) list << QString::fromStdString(n);
          return ChooseParameter(list);
        },
        error);
    // On a read failure the error is shown, and the logs are neither placed nor redrawn.
    if (!read) {
      ShowMessage(QString::fromStdString(error));
      return;
    }
  } else {
    std::string error;
    if (!pelvanor::survey::LoadCarotageFile(path, CarotageList, true, error)) {
      ShowMessage(QString::fromStdString(error));
      return;
    }
  }
  PlaceLogs(CarotageList);
  RedrawAfterChange();
}

void TpvBoreholeBinding::RemoveBoreholeData() {
  CarotageList.clear();
  RedrawAfterChange();
}

void TpvBoreholeBinding::SetColumnsWidth() {
  // Without logs nothing is asked. The first log's width is the suggested text and the answer is
  // bounded to 0.05 .. 5. A cancel leaves every width as it was, and an accepted value goes to all
  // logs.
  if (CarotageList.empty()) return;
  const QString text = QString::fromStdString(pelvanor::FormatNumber(CarotageList[0].WidthPercent, 0, 1));
  const auto ask = [this](const QString& prompt, QString& answer) {
    return InputQuery("Set boreholes width,%", prompt, answer);
  };
  double width = 0;
  if (!AskNumberUntilNotRefused("0.05 .. 5", text, ask, {"Boreholes width, %", {}, 0.05, 5, "0.05", "5"}, width))
    return;
  for (auto& log : CarotageList) log.WidthPercent = width;
  RedrawAfterChange();
}

void TpvBoreholeBinding::PaintSectionLogs(QPainter& painter) {
  if (!section_.ActiveSection || CarotageList.empty()) return;
  pelvanor::survey::DrawSectionLogs(painter, *section_.ActiveSection, CarotageList);
}

void TpvBoreholeBinding::ShowLayerHint(int x, int y) {
  if (!section_.ActiveSection || CarotageList.empty()) return;
  const std::string hint = pelvanor::survey::ShowLayerHint(*section_.ActiveSection, CarotageList, x, y);
  // An empty hint shows no tooltip.
  if (!hint.empty()) ShowHint(QString::fromStdString(hint), QPoint(x, y));
}

namespace {

// What the editor shows behind the logs: the section's axes, picture and top surface.
pelvanor::survey::SectionBackdrop Backdrop(const pelvanor::views2d::TTModelSection2d& section) {
  pelvanor::survey::SectionBackdrop b;
  // Axis ranges, their inversion and the vertical display factor and offset are copied, so the
  // editor draws in the section's own coordinates.
  b.XMin = section.BottomAxis.Minimum;
  b.XMax = section.BottomAxis.Maximum;
  b.ZMin = section.LeftAxis.Minimum;
  b.ZMax = section.LeftAxis.Maximum;
  b.VerticalInverted = section.LeftAxis.Inverted;
  b.HorizontalInverted = section.BottomAxis.Inverted;
  b.DisplayFactor = section.LeftAxis.DisplayFactor;
  b.DisplayOffset = section.LeftAxis.DisplayOffset;
  // The picture holds the cells the chart shows: its edges (past its last pixel) in data units.
  b.Picture = section.CellsPicture();
  const QRect shown = section.PictureRect();
  b.PictureLeft = section.BottomAxis.CalcPosPoint(shown.left());
  b.PictureRight = section.BottomAxis.CalcPosPoint(shown.left() + shown.width());
  b.PictureTop = section.LeftAxis.CalcPosPoint(shown.top());
  b.PictureBottom = section.LeftAxis.CalcPosPoint(shown.top() + shown.height());
  b.SurfaceX = section.Model.SurfaceX;
  b.SurfaceZ = section.Model.SurfaceZ;
  return b;
}

}  // namespace

void TpvBoreholeBinding::EditCarotage() {
  // Plane kind 2 is refused with a message before anything else; without an active section nothing
  // happens.
  if (project_.Model.SectionPlaneKind == 2) {
    ShowMessage("Switch to XZ or YZ plane mode");
    return;
  }
  if (!section_.ActiveSection) return;
  // The editor form is created on first use and reused afterwards.
  if (!editor_) editor_ = std::make_unique<pelvanor::survey::Tbhfrm1>(&form_);
  pelvanor::survey::SectionBackdrop backdrop = Backdrop(*section_.ActiveSection);
  backdrop.Plan = pelvanor::survey::PlanOfSection(project_.Model.SectionPlaneKind, project_.Model.SectionPlaneIndex,
                                                  project_.Model.ModelNodes);
  backdrop.PlaceLogs = [this](pelvanor::data::arcar& logs) { PlaceLogs(logs); };
  // The editor works on a copy and gets the section's plan and PlaceLogs, so it can place its own
  // logs.
  editor_->Start(pelvanor::survey::EditorCopy(CarotageList), backdrop);
  RunEditor(*editor_);
  // The list is taken back from the editor once RunEditor returns, however the editor was closed,
  // then prepared and placed again.
  CarotageList = pelvanor::survey::ListFromEditor(editor_->Boreholes, backdrop.Plan);
  pelvanor::survey::PrepareCarotageValues(CarotageList);
  PlaceLogs(CarotageList);
  modelView_.View3D.ResetCanvasCaches = true;  // the columns' pictures have changed
  RedrawAfterChange();
}

void TpvBoreholeBinding::EditBoreholePositions() {
  // Without logs the positions editor isn't opened. Afterwards the logs are placed and redrawn
  // whatever EditPositions returns.
  if (CarotageList.empty()) return;
  EditPositions(CarotageList);
  PlaceLogs(CarotageList);
  RedrawAfterChange();
}
