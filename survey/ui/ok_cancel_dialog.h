#pragma once
// A modal dialog that changes the caller's state: OK (or Enter) takes what it shows unless Refusal()
// names a field it cannot take, which is shown (the dialog stays open); Cancel, Escape or the
// title bar's close leave the caller's state as it was. The caller shows it and asks Cancelled()
// before reading it back; the subclass places ButtonBox in its layout.

#include <QDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class OkCancelDialog : public QDialog {
  Q_OBJECT
public:
  explicit OkCancelDialog(QWidget* parent = nullptr);

  QDialogButtonBox* ButtonBox;  // OK and Cancel

  // The last showing ended with Cancel, Escape or the window's close (not with OK).
  bool Cancelled() const { return cancelled_; }
  void done(int result) override;
  // Shows a refusal of OK; a warning box captioned as the dialog when empty.
  std::function<void(const std::string&)> ShowRefusal;

protected:
  void showEvent(QShowEvent* event) override;
  // Why OK cannot take what the dialog shows, naming the field; empty when it can.
  virtual std::string Refusal() const { return {}; }
  // The refusal of the first field whose text is no number, named by its label; empty when all are.
  static std::string FirstNonNumber(const std::vector<std::pair<const QLabel*, const QLineEdit*>>& fields);

private:
  bool cancelled_ = false;
};
