/*
 * Turns imported logging-curve tables into borehole-editor logs. A text table fills one log with
 * its depths scaled, while a LAS file's curves fill the current log and new columns appended
 * beside it. LasImportProblem then checks whether anything that was read falls inside the depth
 * range the editor shows. Every path that sets samples goes through SetSamples, so Samples,
 * ShownSamples and Colors keep the same length.
 */
#include "survey/curve_import.h"

#include <algorithm>
#include <filesystem>

#include "numerics/number_text.h"
#include "survey/borehole_editing.h"

namespace pelvanor::survey {
namespace {

// TColor values of the first, second and third LAS curve: black, blue, red.
constexpr int CurveColours[3] = {0x000000, 0xFF0000, 0x0000FF};

// Both sample arrays get the same points, and Colors gets one zero per sample, so later code can
// index all three with one sample index.
void SetSamples(carotagedata& log, const arofcomplexM& samples) {
  log.Samples = samples;
  log.ShownSamples = samples;
  log.Colors.assign(samples.size(), 0);
}

}  // namespace

std::string FileStem(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }

void MakeCurve(carotagedata& log, const std::string& fileName) {
  log.Kind = 0;
  log.LogScale = false;
  log.Title = FileStem(fileName);
  log.Color = 0;
  log.Norming = 0;
  log.DataIndex = 0;
}

void SetCurveSamples(carotagedata& log, const arofcomplexM& rows, double depthFactor) {
  arofcomplexM samples = rows;
  // Only the depth (re) is scaled and the value is kept; for example, depthFactor 0.3048 turns a
  // row (100, 42) into (30.48, 42).
  for (auto& s : samples) s.re *= depthFactor;
  SetSamples(log, samples);
}

std::vector<int> PlaceLasCurves(arcar& list, int current, const LasCurves& curves, const std::string& fileName) {
  std::vector<int> filled;
  // An out-of-range current index or a file with no curves returns an empty vector and leaves list
  // untouched.
  if (current < 0 || current >= static_cast<int>(list.size()) || curves.Curves.empty()) return filled;
  for (int role : curves.CurveRoles) {
    // A negative CurveIndex means the role has no curve in the file, so it is skipped without
    // using up a log or a colour.
    const int index = curves.CurveIndex[static_cast<std::size_t>(role)];
    if (index < 0) continue;
    int target = current;
    // The first curve used goes into current. Each later curve gets a fresh column, appended at
    // the end, at the current log's Position and WidthPercent, so target is the last index.
    if (!filled.empty()) {
      const carotagedata& first = list[static_cast<std::size_t>(current)];
      carotagedata added = NewBoreholeColumn(first.Position);
      added.WidthPercent = first.WidthPercent;
      list.push_back(std::move(added));
      target = static_cast<int>(list.size()) - 1;
    }
    carotagedata& log = list[static_cast<std::size_t>(target)];
    const int n = static_cast<int>(filled.size());
    log.Kind = 0;
    log.LogScale = curves.CurveLog[static_cast<std::size_t>(role)] == 1;
    // n counts the curves already placed, so colours follow placement order rather than curve
    // index: indices 4, -1, 7 give black for 4 and blue for 7.
    log.Color = CurveColours[n % 3];
    SetSamples(log, curves.Curves[static_cast<std::size_t>(index)]);
    log.DataIndex = index;
    log.Title = FileStem(fileName) + "." + std::to_string(index);
    filled.push_back(target);
  }
  return filled;
}

std::string LasImportProblem(const LasCurves& curves, double shownTop, double shownBottom) {
  if (shownTop > shownBottom) std::swap(shownTop, shownBottom);
  double first = 0, last = 0;
  bool any = false;
  for (const arofcomplexM& curve : curves.Curves)
    for (const complexM& sample : curve) {
      // The first sample seeds both bounds, then min and max run over every curve together, so the
      // result is one depth span for the whole file.
      first = any ? std::min(first, sample.re) : sample.re;
      last = any ? std::max(last, sample.re) : sample.re;
      any = true;
    }
  if (!any)
    return "No log data were read. Give one column the type \"depth\" and at least one column a curve type, and "
           "mark the first and last data lines with \"Start\" and \"End\".";
  // The spans overlap, touching included, so a log reaching 50..80 against a shown range of
  // 80..200 gives no message.
  if (last >= shownTop && first <= shownBottom) return {};
  return "The well lies outside the model: its log runs from " + FormatNumber(first, 1) + " to " +
         FormatNumber(last, 1) + " m below the borehole top, the model section shows " +
         FormatNumber(shownTop, 1) + " to " + FormatNumber(shownBottom, 1) +
         " m. The log is kept but cannot be seen.";
}

}  // namespace pelvanor::survey
