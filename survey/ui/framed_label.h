#pragma once
// The framed single-line label placed in front of an input field in the placement dialogs.

#include <QLabel>

QLabel* NewFramedLabel(const QString& text, const QString& name);
