#include "app/input_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "numerics/missing_value.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"

namespace pelvanor {
namespace {

// What a field's text gives its target, of the target's type.
using InputValue = std::variant<int, double, std::string>;

// The number in text within the field's bounds (none when both are MissingValue); MissingValue
// when it does not parse or lies outside.
double ParseFieldNumber(const InputField& field, const std::string& text) {
  const bool bounded = !(field.Lowest == MissingValue && field.Highest == MissingValue);
  return bounded ? ParseNumber(text, true, field.Lowest, field.Highest) : ParseNumber(text, true);
}

// The real field's texts of the empty value: blank, or "*" as MissingValue is shown.
bool IsEmptyText(const std::string& text) {
  return text == "*" || text.find_first_not_of(" \t") == std::string::npos;
}

// Why OK cannot take text for the field; empty when it can.
std::string FieldTextRefusal(const InputField& field, const std::string& text, bool allowEmpty) {
  if (field.Kind == InputKind::Text || text == field.Text) return {};
  if (field.Kind == InputKind::Real && allowEmpty && IsEmptyText(text)) return {};
  auto [low, high] = ParsedRange(field.Lowest, field.Highest);
  if (field.Kind == InputKind::Whole) {
    // A whole number becomes an int.
    low = std::max(low, double(std::numeric_limits<int>::min()));
    high = std::min(high, double(std::numeric_limits<int>::max()));
  }
  const std::string lowText = FormatNumberExact(low), highText = FormatNumberExact(high);
  return FieldRefusal({field.Name, text, low, high, lowText, highText});
}

// The value text gives the field's target: the number within the bounds (a whole one rounded to
// even), with allowEmpty MissingValue for a real text that gives none, else the target's value.
InputValue FieldValue(const InputField& field, const std::string& text, bool allowEmpty) {
  if (field.Kind == InputKind::Text) return text;
  const double v = ParseFieldNumber(field, text);
  if (field.Kind == InputKind::Whole) {
    if (v == MissingValue) return field.Initial;
    return static_cast<int>(std::nearbyint(v));
  }
  if (v == MissingValue && !allowEmpty) return field.Initial;
  return v;
}

// Reads one field's text into its target; true when the target changed.
bool ReadField(const InputField& field, const std::string& text, bool allowEmpty) {
  const InputValue value = FieldValue(field, text, allowEmpty);
  if (value == field.Initial) return false;
  std::visit([&value](auto* target) { *target = std::get<std::remove_pointer_t<decltype(target)>>(value); },
             field.Target);
  return true;
}

// Whether a min/max answer must be refused (the rule of InputMinMax).
bool RefusedRange(InputKind kind, bool allowEmpty, double lo, double hi) {
  if (kind == InputKind::Whole) return !allowEmpty && hi < lo;
  if (allowEmpty && (lo == MissingValue || hi == MissingValue)) return false;
  return lo > hi;
}

// Why OK cannot take the texts of the dialog's fields, field by field and then through further
// (may be empty) once every field is right; empty when it can.
std::string DialogRefusal(const InputDialog& dialog, const std::vector<std::string>& texts, bool allowEmpty,
                          const InputRefusal& further) {
  for (std::size_t i = 0; i < dialog.Fields.size() && i < texts.size(); ++i)
    if (std::string refusal = FieldTextRefusal(dialog.Fields[i], texts[i], allowEmpty); !refusal.empty())
      return refusal;
  return further && texts.size() == dialog.Fields.size() ? further(texts) : std::string();
}

// ReadInputFields with a further refusal of the texts.
bool ReadFields(std::unique_ptr<InputDialog>& dialog, bool allowEmpty, const InputDialogRunner& run,
                const InputRefusal& further) {
  const std::unique_ptr<InputDialog> shown = std::move(dialog);
  if (!shown) return false;
  const InputRefusal refusal = [&](const std::vector<std::string>& texts) {
    return DialogRefusal(*shown, texts, allowEmpty, further);
  };
  const std::optional<std::vector<std::string>> texts = run(*shown, refusal);
  if (!texts || texts->size() != shown->Fields.size() || !refusal(*texts).empty()) return false;
  bool changed = false;
  for (std::size_t i = 0; i < shown->Fields.size(); ++i)
    changed = ReadField(shown->Fields[i], (*texts)[i], allowEmpty) || changed;
  return changed;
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
  return ReadFields(dialog, allowEmpty, run, {});
}

bool InputMinMax(const std::string& caption, InputKind kind, int decimals, bool allowEmpty, double lowest,
                 double highest, InputTarget minimum, InputTarget maximum, const InputDialogRunner& run) {
  std::unique_ptr<InputDialog> dialog;
  CreateInputDialog(dialog, caption);
  AddInputField(*dialog, "min", "Set minimal value", kind, decimals, minimum, lowest, highest);
  AddInputField(*dialog, "max", "Set maximal value", kind, decimals, maximum, lowest, highest);
  const auto rangeRefusal = [kind, allowEmpty, min = dialog->Fields[0], max = dialog->Fields[1]](
                                const std::vector<std::string>& texts) {
    const auto number = [](const InputValue& v) {
      return std::holds_alternative<int>(v) ? std::get<int>(v) : std::get<double>(v);
    };
    const double lo = number(FieldValue(min, texts[0], allowEmpty)), hi = number(FieldValue(max, texts[1], allowEmpty));
    if (!RefusedRange(kind, allowEmpty, lo, hi)) return std::string();
    const std::string loText = FormatNumberExact(lo), hiText = FormatNumberExact(hi);
    return FieldRefusal({max.Name, hiText, lo, HUGE_VAL, loText});
  };
  return ReadFields(dialog, allowEmpty, run, rangeRefusal);
}

}  // namespace pelvanor
