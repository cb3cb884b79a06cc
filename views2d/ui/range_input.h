#pragma once
// Small questions of the 2D views: a (min, max) pair and one line of text.

#include <QString>

#include "numerics/arrays.h"

class QWidget;

namespace pelvanor::views2d {

// Asks "min" and "max" under caption, starting from lo and hi. Each field that parses (within
// bounds, inclusive, when bounded) and differs from its start replaces it; a minimum above the
// maximum undoes both. True when accepted and something changed.
bool AskMinMax(QWidget* parent, const QString& caption, double& lo, double& hi, bool bounded, complexM bounds);

// One line of text; true on OK (text holds the answer).
bool AskText(QWidget* parent, const QString& caption, const QString& prompt, QString& text);

// The parse behind AskMinMax for one field: true with value replaced when text parses (within
// bounds when bounded) and differs from value.
bool ReadRangeField(const QString& text, bool bounded, complexM bounds, double& value);

}  // namespace pelvanor::views2d
