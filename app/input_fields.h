#pragma once
// The multi-field input dialog's logic: a caption and typed fields bound to the caller's variables
// (whole number, real number, text), shown by a runner, and the accepted texts written back. OK
// with a number the dialog cannot take names that field (FieldRefusal) and leaves the dialog open;
// the variables change only after an OK that is not refused. The ready-made minimum/maximum
// question is InputMinMax. GUI-free; the Qt runner is app/ui/input_dialog.h. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pelvanor {

// The kind of a field: 0 whole number, 1 real number, 2 text.
enum class InputKind { Whole = 0, Real = 1, Text = 2 };

// The caller's variable a field writes: an integer, a double or a string by the field's kind.
using InputTarget = std::variant<int*, double*, std::string*>;

struct InputField {
  std::string Name;  // the label shown
  std::string Hint;  // a further text of the field, may be empty
  InputKind Kind = InputKind::Text;
  int Decimals = 0;  // digits of a real number (FormatNumber, adaptive mode)
  InputTarget Target;
  double Lowest = 0, Highest = 0;  // bounds of numbers; MissingValue for both: none
  std::variant<int, double, std::string> Initial;  // the target's value when the field was added
  std::string Text;  // the text the field shows at first
};

struct InputDialog {
  std::string Caption;
  std::vector<InputField> Fields;
};

// Why OK cannot take the texts of all fields, in order, naming the field; empty when it can.
using InputRefusal = std::function<std::string(const std::vector<std::string>& texts)>;

// Shows the dialog modally until OK: an OK whose texts refusal refuses shows the refusal and leaves
// the dialog open. The texts of all fields, in order, after an OK taken; nothing after Cancel.
using InputDialogRunner =
    std::function<std::optional<std::vector<std::string>>(const InputDialog&, const InputRefusal& refusal)>;

// Creates the dialog with its caption (a dialog held before is freed).
void CreateInputDialog(std::unique_ptr<InputDialog>& dialog, const std::string& caption);

// Appends a field showing the target's value (a whole number as decimal text, a real one with
// FormatNumber(value, decimals, 1), text as it is) and remembers that value. The target must
// match kind and outlive ReadInputFields.
void AddInputField(InputDialog& dialog, const std::string& name, const std::string& hint, InputKind kind,
                   int decimals, InputTarget target, double lowest, double highest);

// Shows the dialog through run. OK is refused, naming the first such field, while the text of a
// whole or real field is no number or lies outside the range ParseNumber (inclusive) takes for its
// bounds (ParsedRange; both MissingValue: none), a whole one also outside the int range; a text left
// as it was shown is taken, and so is, with allowEmpty, a real field's blank text or "*" (the
// empty value). After OK every field's text is read in order and returns whether any target
// changed:
//   text: a text that differs from the initial value is stored;
//   whole: the number rounded to even; a value that differs is stored;
//   real:  the number; a value that differs is stored, and with allowEmpty a text that gives none
//          (an empty one) stores MissingValue, the empty value.
// Otherwise a text that gives no number (one left as shown) keeps the target. Cancel returns false
// and changes nothing, and so does an answer of the runner that is refused. The dialog is freed in every case.
bool ReadInputFields(std::unique_ptr<InputDialog>& dialog, bool allowEmpty, const InputDialogRunner& run);

// Asks a minimum and a maximum ("min", hint "Set minimal value"; "max", hint "Set maximal value"),
// both of the given kind (whole or real), decimals and bounds, through ReadInputFields. OK is also
// refused ("max" must be at least the minimum) when for whole numbers the maximum is below the
// minimum and allowEmpty is false, or for real numbers the minimum is above the maximum while
// neither is the empty value MissingValue with allowEmpty. Returns true only when the answer was
// accepted and changed something.
bool InputMinMax(const std::string& caption, InputKind kind, int decimals, bool allowEmpty, double lowest,
                 double highest, InputTarget minimum, InputTarget maximum, const InputDialogRunner& run);

}  // namespace pelvanor
