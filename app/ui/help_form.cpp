/*
 * A stay-on-top tool window with one read-only text. ShowHint replaces the text and, when the
 * window is hidden, shows it centred on the owner the first time only.
 */
#include "app/ui/help_form.h"

#include <QVBoxLayout>

Thlpfrm::Thlpfrm(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("hlpfrm");
  setWindowTitle("Help info");
  // Closing this window does not count as closing the last window for quitting the application.
  setAttribute(Qt::WA_QuitOnClose, false);
  RichEdit1 = new QPlainTextEdit(this);
  RichEdit1->setObjectName("RichEdit1");
  RichEdit1->setReadOnly(true);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font("Arial");
  font.setPixelSize(16);
  RichEdit1->setFont(font);
  RichEdit1->setStyleSheet("QPlainTextEdit { background: white; color: blue; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RichEdit1);
  resize(457, 249);
}

void Thlpfrm::ShowHint(const QString& hint) {
  RichEdit1->setPlainText(hint);
  // When the window is already visible, only the text changes and the window does not move.
  if (isVisible()) return;
  if (!placed_ && parentWidget()) {
    QRect owner = parentWidget()->frameGeometry();
    // Centring subtracts half the window's size from the owner's centre, e.g. a 457×249 window is
    // placed 228 and 124 px up-left of it.
    move(owner.center() - QPoint(width() / 2, height() / 2));
    placed_ = true;
  }
  show();
  raise();
}
