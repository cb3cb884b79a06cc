#include "app/input_fields.h"

#include <cmath>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"

namespace pelvanor {
namespace {

// The number in text within the field's bounds (none when both are MissingValue); MissingValue
// when it does not parse or lies outside.
double ParseFieldNumber(const InputField& field, const std::string& text) {
  const bool bounded = !(field.Lowest == MissingValue && field.Highest == MissingValue);
  return bounded ? ParseNumber(text, true, field.Lowest, field.Highest) : ParseNumber(text, true);
}

// Reads one field's text into its target; true when the target changed.
bool ReadField(const InputField& field, const std::string& text, bool allowEmpty) {
  switch (field.Kind) {
    case InputKind::Text:
      if (text == std::get<std::string>(field.Initial)) return false;
      *std::get<std::string*>(field.Target) = text;
      return true;
    case InputKind::Whole: {
      const double v = ParseFieldNumber(field, text);
      if (v == MissingValue) return false;
      const int whole = static_cast<int>(std::nearbyint(v));
      if (whole == std::get<int>(field.Initial)) return false;
      *std::get<int*>(field.Target) = whole;
      return true;
    }
    case InputKind::Real: {
      const double v = ParseFieldNumber(field, text);
      if ((v == MissingValue && !allowEmpty) || v == std::get<double>(field.Initial)) return false;
      *std::get<double*>(field.Target) = v;
      return true;
    }
  }
  return false;
}

// Whether a min/max answer must be refused (the rule of InputMinMax).
bool RefusedRange(InputKind kind, bool allowEmpty, InputTarget minimum, InputTarget maximum) {
  if (kind == InputKind::Whole) return !allowEmpty && *std::get<int*>(maximum) < *std::get<int*>(minimum);
  const double lo = *std::get<double*>(minimum), hi = *std::get<double*>(maximum);
  if (allowEmpty && (lo == MissingValue || hi == MissingValue)) return false;
  return lo > hi;
}

}  // namespace

void CreateInputDialog(std::unique_ptr<InputDialog>& dialog, const std::string& caption) {
  dialog = std::make_unique<InputDialog>();
  dialog->Caption = caption;
}

void AddInputField(InputDialog& dialog, const std::string& name, const std::string& hint, InputKind kind,
                   int decimals, InputTarget target, double lowest, double highest) {
  InputField field{name, hint, kind, decimals, target, lowest, highest, {}, {}};
  switch (kind) {
    case InputKind::Whole:
      field.Initial = *std::get<int*>(target);
      field.Text = std::to_string(*std::get<int*>(target));
      break;
    case InputKind::Real:
      field.Initial = *std::get<double*>(target);
      field.Text = FormatNumber(*std::get<double*>(target), decimals, 1);
      break;
    case InputKind::Text:
      field.Initial = *std::get<std::string*>(target);
      field.Text = *std::get<std::string*>(target);
      break;
  }
  dialog.Fields.push_back(std::move(field));
}

bool ReadInputFields(std::unique_ptr<InputDialog>& dialog, bool allowEmpty, const InputDialogRunner& run) {
  const std::unique_ptr<InputDialog> shown = std::move(dialog);
  if (!shown) return false;
  const std::optional<std::vector<std::string>> texts = run(*shown);
  if (!texts || texts->size() != shown->Fields.size()) return false;
  bool changed = false;
  for (std::size_t i = 0; i < shown->Fields.size(); ++i)
    changed = ReadField(shown->Fields[i], (*texts)[i], allowEmpty) || changed;
  return changed;
}

bool InputMinMax(const std::string& caption, InputKind kind, int decimals, bool allowEmpty, double lowest,
                 double highest, InputTarget minimum, InputTarget maximum, const InputDialogRunner& run) {
  auto value = [](InputTarget t) -> std::variant<int, double> {
    if (int* const* i = std::get_if<int*>(&t)) return **i;
    return *std::get<double*>(t);
  };
  auto restore = [](InputTarget t, std::variant<int, double> v) {
    if (int* const* i = std::get_if<int*>(&t)) **i = std::get<int>(v);
    else *std::get<double*>(t) = std::get<double>(v);
  };
  const auto oldMin = value(minimum), oldMax = value(maximum);
  std::unique_ptr<InputDialog> dialog;
  CreateInputDialog(dialog, caption);
  AddInputField(*dialog, "min", "Set minimal value", kind, decimals, minimum, lowest, highest);
  AddInputField(*dialog, "max", "Set maximal value", kind, decimals, maximum, lowest, highest);
  const bool changed = ReadInputFields(dialog, allowEmpty, run);
  if (RefusedRange(kind, allowEmpty, minimum, maximum)) {
    restore(minimum, oldMin);
    restore(maximum, oldMax);
    return false;
  }
  return changed;
}

}  // namespace pelvanor
