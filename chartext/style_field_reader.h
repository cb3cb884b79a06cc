// Reads the fields of a "~"-separated style string by their 1-based positions into targets,
// remembering whether every field present read cleanly. Fields beyond the end are skipped.
// Internal to the style-string codecs.
#pragma once

#include <string_view>
#include <vector>

#include "chartext/style_elements.h"

namespace pelvanor::chartext {

class TStyleFieldReader {
 public:
  explicit TStyleFieldReader(std::vector<std::string_view> fields) : Fields(std::move(fields)) {}

  size_t Count() const { return Fields.size(); }
  bool Has(size_t n) const { return n >= 1 && n <= Fields.size(); }
  std::string_view Word(size_t n) const { return Has(n) ? Fields[n - 1] : std::string_view(); }
  bool Ok() const { return Clean; }
  // Marks the string as spoilt (a field read but out of its range).
  void Spoil() { Clean = false; }

  void Int(size_t n, int& value);
  void Bool(size_t n, bool& value);
  // A floating-point field; text that is not a number spoils the string.
  void Float(size_t n, double& value);
  void Brush(size_t n, TChartBrush& brush) { Element(n, brush, BrushFromText); }
  void Gradient(size_t n, TChartGradient& gradient) { Element(n, gradient, GradientFromText); }
  void Font(size_t n, TTeeFont& font) { Element(n, font, FontFromText); }
  void Pen(size_t n, TChartPen& pen) { Element(n, pen, PenFromText); }
  void Shadow(size_t n, TTeeShadow& shadow) { Element(n, shadow, ShadowFromText); }

 private:
  template <class T>
  void Element(size_t n, T& target, bool (*read)(std::string_view, T&)) {
    if (Has(n) && !read(Fields[n - 1], target)) Clean = false;
  }
  std::vector<std::string_view> Fields;
  bool Clean = true;
};

}  // namespace pelvanor::chartext
