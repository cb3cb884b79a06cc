#include "app/ui/tracked_menu.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const char* KeepOpenProperty = "pelvanorKeepOpen";
const char* HintProperty = "pelvanorHint";
}  // namespace

TrackedMenu::TrackedMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

void TrackedMenu::SetKeepOpen(QAction* action, bool keepOpen) { action->setProperty(KeepOpenProperty, keepOpen); }

bool TrackedMenu::KeepsOpen(const QAction* action) { return action && action->property(KeepOpenProperty).toBool(); }

void TrackedMenu::SetHint(QAction* action, const QString& hint) { action->setProperty(HintProperty, hint); }

QString TrackedMenu::Hint(const QAction* action) { return action ? action->property(HintProperty).toString() : QString(); }

bool TrackedMenu::TriggerKeepingOpen(QAction* action) {
  if (!action || !KeepsOpen(action) || !action->isEnabled() || action->menu()) return false;
  action->trigger();
  update();
  return true;
}

void TrackedMenu::mouseReleaseEvent(QMouseEvent* event) {
  if (releaseOfDoubleClick_) {
    releaseOfDoubleClick_ = false;
    event->accept();
    return;
  }
  QAction* action = actionAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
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
  bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && TriggerKeepingOpen(activeAction())) {
    event->accept();
    return;
  }
  QMenu::keyPressEvent(event);
}
