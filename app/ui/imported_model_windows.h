#pragma once
// "Plot MOD2D model" (Import/Export menu): a ".mod2d" or ".lay" model made elsewhere shown in
// locked windows of their own, one per parameter, beside the project's model. The windows live
// until the user closes them or the model views are reset (a new project, a new model). GUI
// thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "view3d/ui/imported_model_form.h"

class TpvMainForm;
class TpvModelSectionBinding;

class TpvImportedModels : public QObject {
  Q_OBJECT
public:
  // Wires the menu item and chains the closing of the windows onto the section's ResetViews hook.
  // form and section must outlive this object.
  TpvImportedModels(TpvMainForm& form, TpvModelSectionBinding& section);
  ~TpvImportedModels() override;

  // The open dialog (empty: cancelled) and messages; tests replace them.
  std::function<QString()> ChooseModelFile;
  std::function<void(const QString&)> ShowMessage;

  void Load2Dmodel1Click();
  // One window per parameter of the file; a refused or unreadable file opens none (message).
  void PlotMod2dModel(const QString& fileName);
  void PlotLayModel(const QString& fileName);
  // The windows still open.
  std::vector<pelvanor::TImpform*> Windows() const;
  void CloseWindows();

private:
  void OpenWindows(const QString& fileName, const std::vector<pelvanor::ImportedSectionPicture>& pictures);

  TpvMainForm& form_;
  TpvModelSectionBinding& section_;
  std::vector<QPointer<pelvanor::TImpform>> windows_;
};
