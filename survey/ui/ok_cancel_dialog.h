#pragma once
// A modal dialog that changes the caller's state: OK (or Enter) takes what it shows; Cancel, Escape
// or the title bar's close leave the caller's state as it was. The caller shows it and asks
// Cancelled() before reading it back; the subclass places ButtonBox in its layout.

#include <QDialog>

class QDialogButtonBox;

class OkCancelDialog : public QDialog {
  Q_OBJECT
public:
  explicit OkCancelDialog(QWidget* parent = nullptr);

  QDialogButtonBox* ButtonBox;  // OK and Cancel

  // The last showing ended with Cancel, Escape or the window's close (not with OK).
  bool Cancelled() const { return cancelled_; }
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool cancelled_ = false;
};
