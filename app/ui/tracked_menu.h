#pragma once
// Menus whose marked items stay open after a click and that report right clicks for hints.

#include <QMenu>

// TrackedMenu is the menu class of the main menu. An enabled item marked with SetKeepOpen runs its
// action on a left click or Enter and the menu stays open, redrawn with the new check marks; other
// items close the menu as usual. A double click does nothing more than the first click. A right-
// button release over any item (enabled or not) only reports the item through HintRequested. A
// press outside the open menus closes them and is then handed to the widget under the pointer, so
// that the first click after a menu that stayed open is not lost (X11 does not replay it).
class TrackedMenu : public QMenu {
  Q_OBJECT
public:
  explicit TrackedMenu(const QString& title, QWidget* parent = nullptr);

  static void SetKeepOpen(QAction* action, bool keepOpen);
  static bool KeepsOpen(const QAction* action);
  // The hint text of an item (empty when it has none).
  static void SetHint(QAction* action, const QString& hint);
  static QString Hint(const QAction* action);

signals:
  void HintRequested(QAction* action);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // Runs a keep-open item without closing the menu; false for other items.
  bool TriggerKeepingOpen(QAction* action);

  bool releaseOfDoubleClick_ = false;  // the next release ends a double click: it runs nothing
};
