/*
 * Adds keep-open items, right-click hints and click replay to QMenu. The per-item flag and hint
 * are dynamic properties on the QAction, so the static helpers work for actions of any menu.
 * Release and Enter go through TriggerKeepingOpen before falling back to QMenu, and a double click
 * sets a flag that swallows the release that follows it.
 */
#include "app/ui/tracked_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {
const char* KeepOpenProperty = "pelvanorKeepOpen";
const char* HintProperty = "pelvanorHint";
}  // namespace

TrackedMenu::TrackedMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

void TrackedMenu::SetKeepOpen(QAction* action, bool keepOpen) { action->setProperty(KeepOpenProperty, keepOpen); }

// A null action, or one without the property, reads false, because an invalid QVariant converts to
// false.
bool TrackedMenu::KeepsOpen(const QAction* action) { return action && action->property(KeepOpenProperty).toBool(); }

void TrackedMenu::SetHint(QAction* action, const QString& hint) { action->setProperty(HintProperty, hint); }

QString TrackedMenu::Hint(const QAction* action) { return action ? action->property(HintProperty).toString() : QString(); }

bool TrackedMenu::TriggerKeepingOpen(QAction* action) {
  // Disabled items and items with a submenu fall through to QMenu's own handling.
  if (!action || !KeepsOpen(action) || !action->isEnabled() || action->menu()) return false;
  action->trigger();
  // The repaint shows the changed check mark while the menu stays open.
  update();
  return true;
}

namespace {

// A click (press and release) of button at the global position, given to the widget there.
void ReplayClick(QWidget* target, QPoint global, Qt::MouseButton button) {
  // Posting with a zero delay delivers the click after QMenu has finished closing; the QPointer
  // makes it a no-op if the target is deleted meanwhile.
  QTimer::singleShot(0, target, [target = QPointer<QWidget>(target), global, button] {
    if (!target || !target->isVisible() || !target->isEnabled()) return;
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    // Handling the press can delete the target; the QPointer then reads null and the release is
    // not sent.
    if (!target) return;
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
  });
}

}  // namespace

void TrackedMenu::mousePressEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  // The widget under the pointer is read before QMenu handles the press, since closing the menu
  // changes what lies there.
  QWidget* under = QApplication::widgetAt(global);
  QMenu::mousePressEvent(event);
  // Presses on other menus and on the menu bar are the menus' own business.
  if (isVisible() || !under || qobject_cast<QMenu*>(under) || qobject_cast<QMenuBar*>(under)) return;
  ReplayClick(under, global, event->button());
}

void TrackedMenu::mouseReleaseEvent(QMouseEvent* event) {
  // Order is press, release, press, double click, release: the first release already ran the item,
  // so this last one runs nothing.
  if (releaseOfDoubleClick_) {
    releaseOfDoubleClick_ = false;
    event->accept();
    return;
  }
  QAction* action = actionAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    // A right release never runs the item, even on a keep-open or disabled one.
    if (action) emit HintRequested(action);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && TriggerKeepingOpen(action)) {
    event->accept();
    return;
  }
  QMenu::mouseReleaseEvent(event);
}

void TrackedMenu::mouseDoubleClickEvent(QMouseEvent* event) {
  releaseOfDoubleClick_ = true;
  event->accept();
}

void TrackedMenu::keyPressEvent(QKeyEvent* event) {
  // Both the main Return key and the keypad Enter count.
  bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && TriggerKeepingOpen(activeAction())) {
    event->accept();
    return;
  }
  QMenu::keyPressEvent(event);
}
