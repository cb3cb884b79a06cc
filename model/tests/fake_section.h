/*
 * Stands in for a model section view in tests. Every setter stores its argument in a public field
 * and every getter returns one, so a test can seed what the model reads and inspect what it wrote.
 * SetMesh also empties the values and counts its calls, and Redraw only counts, so a test can tell
 * how often the mesh was replaced or the view redrawn.
 */
#pragma once
// An in-test model section: keeps what the model hands it and counts the calls.

#include <string>

#include "model/model_views.h"

namespace pelvanor::model::modeltest {

class FakeSection : public ModelSectionView {
 public:
  ararofcomplexM grid;
  ararofdoubleM values;
  ararofcomplexM limits;
  ararofboolM mask;
  complexM colorRange{0, 0};
  double cursor = 0;
  complexM background{0, 0};
  bool logScale = false;
  double unitFactor = 1;
  // settings starts as "-999 section", so SettingsToText returns that text until SettingsFromText
  // replaces it.
  std::string caption, title, settings = "-999 section";
  complexM valueRange{0, 0};
  // extentSet tells a SetExtent call with {0, 0} corners apart from no call at all.
  bool extentSet = false;
  complexM extent1{0, 0}, extent2{0, 0};
  SectionAxes axes;
  bool verticalEqual = false, horizontalEqual = false;
  int setMeshCalls = 0, redraws = 0;
  // No setter writes these; a test fills them to give the model a column layout and a surface
  // profile to read.
  arofdoubleM columnPositions, topProfile;

  // Drops the values together with the old grid, so values sized for an earlier mesh do not stay
  // behind after it.
  void SetMesh(const ararofcomplexM& g) override {
    grid = g;
    values.clear();
    ++setMeshCalls;
  }
  const ararofdoubleM& Values() const override { return values; }
  void SetValues(const ararofdoubleM& v) override { values = v; }
  const ararofcomplexM& Limits() const override { return limits; }
  void SetLimits(const ararofcomplexM& l) override { limits = l; }
  void SetMask(const ararofboolM& m) override { mask = m; }
  complexM ColorRange() const override { return colorRange; }
  void SetColorRange(complexM r) override { colorRange = r; }
  double CursorValue() const override { return cursor; }
  void SetCursorValue(double v) override { cursor = v; }
  void SetBackgroundValues(double top, double bottom) override { background = {top, bottom}; }
  bool LogScale() const override { return logScale; }
  void SetLogScale(bool on) override { logScale = on; }
  void SetUnitFactor(double f) override { unitFactor = f; }
  void SetColorBarCaption(const std::string& c) override { caption = c; }
  void SetValueRange(complexM r) override { valueRange = r; }
  void SetExtent(complexM a, complexM b) override { extentSet = true, extent1 = a, extent2 = b; }
  void SetTitle(const std::string& t) override { title = t; }
  void SetAxes(const SectionAxes& a) override { axes = a; }
  bool VerticalEqualScale() const override { return verticalEqual; }
  void SetEqualScale(bool v, bool h) override { verticalEqual = v, horizontalEqual = h; }
  void Redraw() override { ++redraws; }
  std::string SettingsToText() const override { return settings; }
  void SettingsFromText(const std::string& t) override { settings = t; }
  const arofdoubleM& ColumnPositions() const override { return columnPositions; }
  const arofdoubleM& TopProfile() const override { return topProfile; }
};

}  // namespace pelvanor::model::modeltest
