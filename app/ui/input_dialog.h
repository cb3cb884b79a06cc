#pragma once
// The multi-field input dialog on screen: one labelled line edit per field (the hint as its
// tool tip and placeholder), OK and Cancel. GUI thread only.

#include <QWidget>

#include "app/input_fields.h"

// A runner for ReadInputFields and InputMinMax that shows the dialog modally over parent (may be
// null). Each line edit is named after its field.
pelvanor::InputDialogRunner ModalInputDialog(QWidget* parent);
