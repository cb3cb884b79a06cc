/*
 * The "Color palette" dialog and its strip widget, editing the borrowed TGradPalette in place. The
 * strip paints the palette as one vertical line per pixel column, stepped or interpolated, with a
 * marker above it for each tick position. Mouse events on the strip go to the form's
 * PaletteTickEditor (Ticks), which keeps the selected tick index that grid clicks recolour and
 * Delete removes. The combo box, check box, spin box and file buttons change the palette at once
 * and redraw the strip. Closing by either closeEvent or done writes the stepping controls back
 * through StoreStepping, and every handler does nothing while Palette is null.
 */
#include "views2d/ui/palette_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "numerics/number_text.h"
#include "platform/widgets/message_boxes.h"
#include "views2d/palette_files.h"
#include "platform/widgets/file_dialogs.h"
#include "numerics/file_replace.h"

namespace pelvanor::views2d {

namespace {

// No alpha is given, so the QColor is always opaque.
QColor ToQ(TColor c) { return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)); }

}  // namespace

// The colour strip with the tick markers above it.
class TPaletteStrip : public QWidget {
 public:
  explicit TPaletteStrip(Tgradfrmsetup& form) : form_(form) {
    // Tracking makes move events arrive with no button held, so Ticks.Move sees hover as well as
    // drags.
    setMouseTracking(true);
    setMinimumSize(300, 50);
    setToolTip("Use ctrl+click on colorscale to add or remove color ticks.");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    TGradPalette* palette = form_.Palette;
    // The strip keeps a 10-pixel margin on each side: a 320-pixel-wide widget gives n = 300
    // columns at x 10..309. A null palette or a widget narrower than 21 pixels leaves only the
    // white fill.
    const int w = width(), h = height(), n = w - 20;
    if (!palette || n < 1) return;
    palette->NormalizePositions();
    // The stepped strip shows what the palette gives its owner.
    const arofintM colours = palette->Stepped ? palette->GetColors(n - 1)
                                              : InterpolateTicks(n, palette->Colors, palette->Positions);
    // The loop stops at the smaller of n and the colour count, so a shorter table leaves the
    // remaining columns white.
    for (int i = 0; i < n && i < static_cast<int>(colours.size()); ++i) {
      p.setPen(ToQ(colours[i]));
      p.drawLine(10 + i, 10, 10 + i, h);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(10, 10, n - 1, h - 11);
    for (int i = 0; i < static_cast<int>(palette->Positions.size()); ++i) {
      // Positions are percentages of the strip: a tick at 50 with n = 300 lands on column
      // nearbyint(300 * 50 / 100 + 10) = 160. The marker's tip touches the strip's top edge at y
      // 10 and widens to 8 pixels at y 1.
      const int c = static_cast<int>(std::nearbyint(n * palette->Positions[i] / 100 + 10));
      const QPoint marker[5] = {{c, 10}, {c - 3, 7}, {c - 4, 1}, {c + 4, 1}, {c + 3, 7}};
      p.setPen(i == form_.Ticks.Selected ? Qt::red : Qt::gray);
      p.setBrush(QColor(192, 192, 192));
      p.drawPolygon(marker, 5);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Repaints only when Move reports a change, so plain hovering costs no redraw.
    if (form_.Palette && form_.Ticks.Move(*form_.Palette, e->position().x(), e->position().y(), width())) update();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!form_.Palette) return;
    // Move is fed the press position first, so Press acts on where the click happened even when no
    // move event came before it.
    form_.Ticks.Move(*form_.Palette, e->position().x(), e->position().y(), width());
    // A refused press changes nothing, so neither the grid nor the strip is touched.
    if (!form_.Ticks.Press(*form_.Palette, e->modifiers() & Qt::ControlModifier, e->button() == Qt::LeftButton,
                           width()))
      return;
    const int s = form_.Ticks.Selected;
    if (s >= 0 && s < static_cast<int>(form_.Palette->Colors.size())) {
      const auto& swatch = form_.SwatchColors;
      // std::find takes the first swatch entry with the tick's colour; swatch index 37 selects row
      // 37 / 16 = 2, column 37 % 16 = 5.
      const auto it = std::find(swatch.begin(), swatch.end(), form_.Palette->Colors[s]);
      if (it != swatch.end()) {
        const int index = static_cast<int>(it - swatch.begin());
        form_.AdvStringGrid1->setCurrentCell(index / 16, index % 16);
      }
    }
    update();
  }
  void mouseReleaseEvent(QMouseEvent*) override { form_.Ticks.Release(); }

 private:
  Tgradfrmsetup& form_;
};

Tgradfrmsetup::Tgradfrmsetup(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Color palette");
  setWindowFlag(Qt::Tool);
  SwatchColors = BuildSwatchColors();
  Image1 = new TPaletteStrip(*this);
  ComboBox1 = new QComboBox;
  for (const char* name : PredefinedPaletteNames) ComboBox1->addItem(name);
  // Index 5 is only shown as current and no palette is loaded here. The combo's activated signal
  // (connected below) fires on user choices only, so setting the index from code never reloads the
  // palette.
  ComboBox1->setCurrentIndex(5);
  ComboBox1->setToolTip("Set of predefined color palettes");
  AdvStringGrid1 = new QTableWidget(16, 16);
  AdvStringGrid1->setToolTip("Choose color from table for color ticks");
  AdvStringGrid1->horizontalHeader()->hide();
  AdvStringGrid1->verticalHeader()->hide();
  AdvStringGrid1->horizontalHeader()->setMinimumSectionSize(1);
  AdvStringGrid1->verticalHeader()->setMinimumSectionSize(1);
  AdvStringGrid1->horizontalHeader()->setDefaultSectionSize(21);
  AdvStringGrid1->verticalHeader()->setDefaultSectionSize(21);
  AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sixteen 21-pixel cells each way plus 4 pixels for the frame. The loop below reads
  // SwatchColors[0..255], so BuildSwatchColors must give at least 256 colours.
  AdvStringGrid1->setFixedSize(16 * 21 + 4, 16 * 21 + 4);
  for (int i = 0; i < 256; ++i) {
    auto* cell = new QTableWidgetItem;
    cell->setBackground(ToQ(SwatchColors[i]));
    AdvStringGrid1->setItem(i / 16, i % 16, cell);
  }
  CheckBox1 = new QCheckBox("Continuous");
  CheckBox1->setToolTip("Interpolated or stepped palette");
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setRange(kMinStepCount, kMaxStepCount);
  SpinEdit1->setToolTip("Number of steps of stepped palette");
  Label1 = new QLabel("N step");
  SpeedButton1 = new QToolButton;
  SpeedButton1->setText("Open");
  SpeedButton2 = new QToolButton;
  SpeedButton2->setText("Save");
  AxisLabel = new QLabel;
  AxisLabel->setVisible(false);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Image1, 0, 0, 1, 6);
  layout->addWidget(AxisLabel, 1, 0, 1, 6);
  layout->addWidget(ComboBox1, 2, 0);
  layout->addWidget(CheckBox1, 2, 1);
  layout->addWidget(Label1, 2, 2);
  layout->addWidget(SpinEdit1, 2, 3);
  layout->addWidget(SpeedButton1, 2, 4);
  layout->addWidget(SpeedButton2, 2, 5);
  layout->addWidget(AdvStringGrid1, 3, 0, 1, 6);

  ChooseOpenFile = [this] {
    return pelvanor::ChooseOpenFileName(this, "Open", "Color scale files (*.csf *.clr)", nullptr,
                                        QFileDialog::DontUseNativeDialog);
  };
  ChooseSaveFile = [this] {
    return pelvanor::ChooseSaveFileName(this, "Save", "Color scale files (*.csf)", nullptr,
                                        QFileDialog::DontUseNativeDialog);
  };
  ShowMessage = [this](const QString& text) { pelvanor::ShowPlainMessage(this, QMessageBox::Warning, "Pelvanor", text); };
  connect(ComboBox1, &QComboBox::activated, this, &Tgradfrmsetup::ComboBox1Change);
  connect(AdvStringGrid1, &QTableWidget::cellClicked, this, &Tgradfrmsetup::AdvStringGrid1ClickCell);
  connect(CheckBox1, &QCheckBox::clicked, this, &Tgradfrmsetup::CheckBox1Click);
  // ShowPalette blocks this signal while it sets the value, so filling the controls does not write
  // the step count back.
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &Tgradfrmsetup::SpinEdit1Change);
  connect(SpeedButton1, &QToolButton::clicked, this, &Tgradfrmsetup::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &Tgradfrmsetup::SpeedButton2Click);
}

void Tgradfrmsetup::SetValueAxis(double lo, double hi, bool logarithmic) {
  // The separator shows the mode: "  (log)  " between the two ends on a logarithmic axis, "  ...
  // " otherwise.
  AxisLabel->setText(QString::fromStdString(FormatNumber(lo, 0, 1) + (logarithmic ? "  (log)  " : "  ...  ") +
                                            FormatNumber(hi, 0, 1)));
  AxisLabel->setAlignment(Qt::AlignCenter);
  AxisLabel->setVisible(true);
}

void Tgradfrmsetup::ShowPalette() {
  if (!Palette) return;
  // The check box is shown only when the palette allows stepping, and "checked" means continuous,
  // that is, not Stepped.
  const bool stepping = Palette->SteppingAllowed;
  CheckBox1->setVisible(stepping);
  CheckBox1->setChecked(!Palette->Stepped);
  SpinEdit1->blockSignals(true);
  SpinEdit1->setValue(Palette->StepCount);
  SpinEdit1->blockSignals(false);
  // The step count and its label are shown only for a stepped palette that allows stepping.
  SpinEdit1->setVisible(stepping && !CheckBox1->isChecked());
  Label1->setVisible(SpinEdit1->isVisible());
  Palette->NormalizePositions();
  // The first tick is selected whenever a palette is shown.
  Ticks.Selected = 0;
  Image1->update();
}

void Tgradfrmsetup::ComboBox1Change(int index) {
  if (!Palette) return;
  // The tick selection is not reset here, so a later grid click recolours whatever index Selected
  // still holds, if that index is in range.
  Palette->LoadPredefined(index);
  Image1->update();
}

void Tgradfrmsetup::AdvStringGrid1ClickCell(int row, int column) {
  // Without a valid selected tick a grid click is ignored; otherwise cell (row, column) maps back
  // to swatch index row * 16 + column.
  if (!Palette || Ticks.Selected < 0 || Ticks.Selected >= static_cast<int>(Palette->Colors.size())) return;
  Palette->Colors[Ticks.Selected] = SwatchColors[row * 16 + column];
  Image1->update();
}

void Tgradfrmsetup::CheckBox1Click() {
  if (!Palette) return;
  Palette->Stepped = !CheckBox1->isChecked();
  SpinEdit1->setVisible(!CheckBox1->isChecked());
  Label1->setVisible(!CheckBox1->isChecked());
  Image1->update();
}

void Tgradfrmsetup::SpinEdit1Change() {
  if (!Palette) return;
  Palette->StepCount = SpinEdit1->value();
  Image1->update();
}

void Tgradfrmsetup::SpeedButton1Click() {
  const QString name = ChooseOpenFile ? ChooseOpenFile() : QString();
  // A cancelled dialog or a missing palette leaves everything as it was.
  if (name.isEmpty() || !Palette) return;
  std::string error;
  // A failed load is reported through ShowMessage; the strip is redrawn in either case.
  if (!LoadPaletteFile(name.toStdString(), *Palette, error)) ShowMessage(QString::fromStdString(error));
  Image1->update();
}

void Tgradfrmsetup::SpeedButton2Click() {
  QString name = ChooseSaveFile ? ChooseSaveFile() : QString();
  if (name.isEmpty() || !Palette) return;
  name = QString::fromStdString(NameWithExtension(name.toStdString(), ".csf"));
  std::string error;
  // Only failures are reported; the strip is not redrawn because saving leaves the palette
  // unchanged.
  if (!SavePaletteFile(name.toStdString(), *Palette, error)) ShowMessage(QString::fromStdString(error));
}

void Tgradfrmsetup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && Palette) {
    // Delete is consumed whenever a palette is set, even when DeleteSelected removes nothing;
    // other keys, such as Escape, go on to QDialog.
    if (Ticks.DeleteSelected(*Palette)) Image1->update();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Tgradfrmsetup::StoreStepping() {
  if (!Palette) return;
  // Stepped can be true only when the palette allows stepping, so a hidden check box cannot switch
  // stepping on.
  Palette->Stepped = !CheckBox1->isChecked() && Palette->SteppingAllowed;
  Palette->StepCount = SpinEdit1->value();
}

void Tgradfrmsetup::closeEvent(QCloseEvent* event) {
  // A close from the window frame passes through here rather than through done, so both paths
  // store the stepping.
  StoreStepping();
  QDialog::closeEvent(event);
}

void Tgradfrmsetup::done(int result) {
  StoreStepping();
  QDialog::done(result);
}

}  // namespace pelvanor::views2d
