#pragma once
// The "Send message " window `Tmsjfrm`: name, company, e-mail and the message for the developers.
// "Send" accepts it; the close box rejects it. The message keeps its text for the next opening.

#include <QDialog>
#include <string>
#include <vector>

#include "app/developer_messages.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tmsjfrm : public QDialog {
  Q_OBJECT
public:
  explicit Tmsjfrm(QWidget* parent = nullptr);

  void ShowFields(const MessageFields& fields);
  MessageFields Fields() const;
  // The lines of the message (UTF-8), empty ones included.
  std::vector<std::string> MessageLines() const;

  QLineEdit* Edit1;       // "NAME"
  QLineEdit* Edit2;       // "COMPANY"
  QLineEdit* Edit3;       // "EMAIL"
  QPlainTextEdit* Memo1;  // the message
  QPushButton* Button1;   // "Send"
};
