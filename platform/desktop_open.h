#pragma once
// Opening a file with the program the desktop has for its type.

#include <QString>
#include <functional>

class QObject;

// Hands file (made absolute, so that it never reads as an option) to the desktop's helper
// xdg-open, started with an argument list and its standard streams on /dev/null, and returns at
// once: a viewer that keeps the helper running is not waited for. failed runs later, from the
// event loop of context's thread, when no program could open the file: the helper could not be
// started or ended with a failure status. The helper belongs to context: it is ended with it
// (what it has opened stays open), and failed is then never called.
void OpenWithDesktop(const QString& file, QObject* context, std::function<void()> failed);
