#pragma once
// Runs the Qt event loop until a condition holds, for tests of code that answers through it.
#include <QCoreApplication>
#include <QElapsedTimer>

// True once condition() holds; false when it still does not after ms milliseconds.
template <class Condition>
bool SpinUntil(Condition condition, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}
