#pragma once
// The "Program setup" dialog `TSetupForm`: the inversion settings without a menu item and the
// cell grouping. The rules live in app/program_setup.h; this form shows and reads its controls.

#include <QDialog>
#include <functional>
#include <vector>

#include "app/program_setup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTabWidget;

class TSetupForm : public QDialog {
  Q_OBJECT
public:
  // What the dialog needs of the program, supplied by the main window.
  struct Context {
    InversionSettings* Settings = nullptr;
    std::vector<LayerGroup>* LayerGrouping = nullptr;
    std::function<int()> ActiveField;                // 0 magnetic, 1 gravity
    std::function<bool()> BothParametersEnabled;
    std::function<bool()> HasObservedData;
    std::function<std::size_t()> LayerCount;         // Z cell layers of the model
    // Rebuilds the cell groups for a method and returns their count (DrawCellGroupOutlines).
    std::function<int(int method)> PreviewGroups;
    std::function<void(const std::string&)> SetStatusText;  // status panel 7
    std::function<std::string()> StatusSummary;      // "<points> points,  " text without the tail
    std::function<std::string()> MemoryEstimate;
    // Tells the user why a typed text was not taken; a warning box when empty.
    std::function<void(const std::string&)> ShowError;
  };

  explicit TSetupForm(Context context, QWidget* parent = nullptr);

  void LoadSettings();
  void StoreSettings();
  void ResetGrouping();
  void RefreshGrouping();

  // Handlers.
  // "Apply": store, load again, close. A value refused (no number, or outside its bounds) is named
  // by its field and the dialog stays open with nothing stored.
  void abcPicBtn1Click();
  void abcPicBtn2Click();  // "Cancel"
  void CheckBox1Click();
  void ComboBox4Change();
  void ComboBox10Change();
  void CheckBox15Click();
  void AdvStringGrid1CellValidate(int row, int column);
  void AdvStringGrid1MouseDown(int row, int column);  // right click: "Set widths"

  QTabWidget* Pages;
  QComboBox *ComboBox6, *ComboBox10, *ComboBox12, *ComboBox1, *ComboBox2, *ComboBox4;
  QLineEdit *Edit3, *Edit1;
  QGroupBox* GroupBox2;
  QCheckBox *CheckBox1, *CheckBox15;
  QSpinBox* SpinEdit3;
  QLabel *Label1, *MinLabel, *MaxLabel;
  QWidget* Shape1;  // ellipse of the smoothness ratio
  QTableWidget* AdvStringGrid1;
  int CellGroupCount = 0;

protected:
  void showEvent(QShowEvent* event) override;

private:
  SetupView View() const;
  void FillGrid();
  void ShowError(const std::string& message);
  Context ctx_;
  bool filling_ = false;
};
