#pragma once
// Small questions of the 2D views: a (min, max) pair and one line of text.

#include <QString>
#include <functional>
#include <string>

#include "numerics/arrays.h"

class QWidget;

namespace pelvanor::views2d {

// Asks "min" and "max" under caption, starting from lo and hi. OK with a field RangeRefusal names
// shows the refusal (through showRefusal, or a warning box when empty) and the dialog stays open;
// otherwise each field that differs from its start replaces it. True when accepted and something
// changed.
bool AskMinMax(QWidget* parent, const QString& caption, double& lo, double& hi, bool bounded, complexM bounds,
               const std::function<void(const std::string&)>& showRefusal = {});

// Why the range question cannot take minText and maxText, naming the field; empty when it can:
// each must be a number (within bounds, inclusive, when bounded; a bound of 0 is none, equal bounds
// none at all), and "max" above "min".
std::string RangeRefusal(const QString& minText, const QString& maxText, bool bounded, complexM bounds);

// One line of text; true on OK (text holds the answer).
bool AskText(QWidget* parent, const QString& caption, const QString& prompt, QString& text);

// The parse behind AskMinMax for one field: true with value replaced when text parses (within
// bounds when bounded) and differs from value.
bool ReadRangeField(const QString& text, bool bounded, complexM bounds, double& value);

}  // namespace pelvanor::views2d
