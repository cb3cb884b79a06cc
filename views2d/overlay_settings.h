// The settings of the line-graph overlay on contour maps (colour stops, dot size, transparency,
// value range, origin, graph scale, bounding box, second-graph colour), their settings text as
// stored per model parameter, and the mouse-wheel scaling. Qt-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numerics/palettes.h"

namespace pelvanor::views2d {

struct TOverlaySettings {
  std::vector<TColor> Colors;      // the six stops; empty until the defaults or a text set them
  std::vector<bool> ColorEnabled;  // six flags
  int PointerSize = 3;             // dot size of the coloured points in pixels
  int Transparency = 0;            // percent
  double MinValue = 0, MaxValue = 0, Origin = 0, Scale = 0;
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  TColor SecondColor = 255;
  int Mode = 0;  // 0 graphs along the lines, 1 coloured points
};

// Blue, lime, white, white, yellow, red, all enabled; no transparency; 3-pixel dots; red second
// graph. Only while the stops are empty.
void SetOverlayDefaults(TOverlaySettings& settings);

// Each of the 23 fields after one blank: stops, flags (0/1), dot size, transparency, then the
// range, origin, scale and bounding box with 3 decimals, then the second colour. Nothing is
// written (text stays) while the stops are empty.
void OverlaySettingsToText(const TOverlaySettings& settings, std::string& text);
// Reads a settings text of 22 or 23 fields (the 23rd is the second colour). A shorter text, or
// one with a non-integer among fields 1 to 14, changes nothing and gives false.
bool OverlaySettingsFromText(TOverlaySettings& settings, std::string_view text);

// The mouse wheel: coloured points grow or shrink by one pixel within 2..40; graphs scale by 1.2.
void OverlayWheel(TOverlaySettings& settings, bool up);

}  // namespace pelvanor::views2d
