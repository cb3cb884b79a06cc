#pragma once
// Windows whose button rebuilds or discards work (a new mesh, a new survey, a start model):
// Enter in one of their fields commits that field only. No push button of the window is its
// default, so the window acts only when its button is clicked (or pressed with Space while it
// has the focus). GUI thread only.

class QDialog;

// Takes the default role from every push button of dialog; call once its buttons are made.
void ApplyByButtonOnly(QDialog& dialog);
