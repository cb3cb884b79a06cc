#pragma once
// The "Help info" window that shows menu hints.

#include <QPlainTextEdit>
#include <QWidget>

// Thlpfrm: a small stay-on-top tool window of the main window holding one read-only text
// (`RichEdit1`). It keeps the last hint until the next one replaces it.
class Thlpfrm : public QWidget {
  Q_OBJECT
public:
  explicit Thlpfrm(QWidget* owner);

  // Replaces the text with hint (already normalised) and shows the window when hidden: centred on
  // the owner the first time, then where the user left it.
  void ShowHint(const QString& hint);

  QPlainTextEdit* RichEdit1;

private:
  bool placed_ = false;
};
