/*
 * Asks where a 2D section line lies by reusing the rectangle form: its four fields are relabelled
 * and filled with the offered end points, and its two boxes with the offered flags. The form runs
 * modally through show when one is given, else through exec, and a new LinePlacement is built from
 * what the form holds afterwards; a cancelled form yields nullopt.
 */
#include "app/ui/line_placement_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "survey/ui/rect_form.h"

namespace {

QString Number(double value) { return QString::fromStdString(pelvanor::FormatNumber(value, 1, 1)); }

double ReadOr(const QLineEdit* edit, double offered) {
  const double value = pelvanor::ParseNumber(edit->text().toStdString(), true, 0, 0);
  // A field that parses to MissingValue gives back the offered coordinate, so the missing marker
  // is never stored as an end point.
  return value == pelvanor::MissingValue ? offered : value;
}

}  // namespace

std::optional<pelvanor::model::LinePlacement> AskLinePlacement(QWidget* parent, const std::string& caption,
                                                              const pelvanor::model::LinePlacement& offered,
                                                              const std::function<void(Trectfrm&)>& show) {
  Trectfrm form(parent);
  form.setWindowTitle(QString::fromStdString(caption));
  form.abcSuperLabel7->setText("  X0");
  form.abcSuperLabel8->setText("  Y0");
  form.abcSuperLabel9->setText("  X1");
  form.abcSuperLabel1->setText("  Y1");
  form.Edit1->setText(Number(offered.x0));
  form.Edit2->setText(Number(offered.y0));
  form.Edit3->setText(Number(offered.x1));
  form.Edit4->setText(Number(offered.y1));
  form.CheckBox1->setText("Use all points");
  form.CheckBox1->setChecked(offered.useAllPoints);
  form.CheckBox1->setVisible(true);
  form.CheckBox2->setChecked(offered.insertTopography);
  if (show)
    show(form);
  else
    form.exec();
  // Cancelled is checked before any field is read, so a cancelled form returns nothing even if its
  // fields were changed.
  if (form.Cancelled()) return std::nullopt;
  return pelvanor::model::LinePlacement{ReadOr(form.Edit1, offered.x0), ReadOr(form.Edit2, offered.y0),
                                        ReadOr(form.Edit3, offered.x1), ReadOr(form.Edit4, offered.y1),
                                        form.CheckBox1->isChecked(), form.CheckBox2->isChecked()};
}
