#include "data/synthetic_survey.h"

#include <algorithm>
#include <cmath>

#include "data/import_checks.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"

namespace pelvanor::data {

std::string SyntheticSurveyRefusal(const SyntheticSurveyOptions& options) {
  // The survey spreads no farther than an import may take one: across the lines the step times
  // the gaps between them, along the lines the maximum beyond the minimum. The step's bound is
  // whole metres, as the refusal writes it.
  const int gaps = std::clamp(options.Lines, 3, 101) - 1;
  const double maxStep = std::floor(kMaxSurveyExtent / gaps);
  const std::string maxStepText = FormatNumberExact(maxStep);
  std::string refusal = FirstFieldRefusal({
      {"Line's step, m", options.Step, 0, maxStep, "0", maxStepText, true},
      {"Line's minimum, m", options.Minimum},
      {"Line's maximum, m", options.Maximum},
  });
  // Points from the minimum to the maximum: the maximum lies above the minimum typed.
  const double minimum = ParseNumber(options.Minimum);
  const std::string maxMaximumText = FormatNumberExact(minimum + kMaxSurveyExtent);
  if (refusal.empty())
    refusal = FieldRefusal({"Line's maximum, m", options.Maximum, minimum, minimum + kMaxSurveyExtent,
                            options.Minimum, maxMaximumText, true});
  if (refusal.empty() && !options.Gravity && !options.Magnetic) refusal = "Tick the gravity or the magnetic field";
  return refusal;
}

bool MakeSyntheticSurvey(const SyntheticSurveyOptions& options, SyntheticSurvey& survey, std::string& error) {
  if (std::string refusal = SyntheticSurveyRefusal(options); !refusal.empty()) {
    error = std::move(refusal);
    return false;
  }
  const double step = ParseNumber(options.Step);
  const double minimum = ParseNumber(options.Minimum);
  const double maximum = ParseNumber(options.Maximum);
  const int lines = std::clamp(options.Lines, 3, 101);
  const int count = std::clamp(options.Points, 3, 5000);
  SyntheticSurvey made;
  for (const int field : {kMagneticField, kGravityField}) {
    if (!(field == kMagneticField ? options.Magnetic : options.Gravity)) continue;
    for (int a = 0; a < lines; ++a) {
      made.LineNumbers[field].push_back(a);
      made.LineNames[field].push_back(std::to_string(a));
      for (int p = 0; p < count; ++p) {
        const double x = minimum + (maximum - minimum) * p / (count - 1);
        obspoint point = NewObsPoint(x, step * a);
        point[kSlotFirstObserved] = 0;
        point[kSlotPosition] = x;
        point.SetLineNumber(a);
        made.Points[field].push_back(point);
      }
    }
  }
  survey = std::move(made);
  return true;
}

}  // namespace pelvanor::data
