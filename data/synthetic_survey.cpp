#include "data/synthetic_survey.h"

#include <algorithm>

#include "numerics/missing_value.h"
#include "numerics/number_text.h"

namespace pelvanor::data {

bool MakeSyntheticSurvey(const SyntheticSurveyOptions& options, SyntheticSurvey& survey, std::string& error) {
  const double step = ParseNumber(options.Step);
  const double minimum = ParseNumber(options.Minimum);
  const double maximum = ParseNumber(options.Maximum);
  if (IsMissing(step) || IsMissing(minimum) || IsMissing(maximum)) {
    error = "Line's step, minimum and maximum must be numbers";
    return false;
  }
  if (!options.Gravity && !options.Magnetic) {
    error = "Tick the gravity or the magnetic field";
    return false;
  }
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
