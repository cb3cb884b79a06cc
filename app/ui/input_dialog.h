#pragma once
// The multi-field input dialog on screen: one labelled line edit per field (the hint as its
// tool tip and placeholder), OK and Cancel. GUI thread only.

#include <QWidget>
#include <functional>
#include <string>

#include "app/input_fields.h"
#include "model/model_fills.h"

// A runner for ReadInputFields and InputMinMax that shows the dialog modally over parent (may be
// null). Each line edit is named after its field. OK (or Enter) with a refusal shows it through
// showRefusal, or in a warning box captioned as the dialog when that is empty, and the dialog
// stays open.
pelvanor::InputDialogRunner ModalInputDialog(QWidget* parent,
                                             std::function<void(const std::string&)> showRefusal = {});

// A one-line input box (caption, prompt, initial text) shown modally over parent (may be null);
// nullopt when cancelled.
pelvanor::model::InputBox ModalInputBox(QWidget* parent);
