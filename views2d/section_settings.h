#pragma once
// The section settings string: palette ticks, chart margins, colours, tool parameters, display
// switches and the colour scale mode of a model section, on one line of text.

#include <string>

#include "views2d/section_model.h"

namespace pelvanor::views2d {

// "-999" + "  " + N, the N tick colours, the N positions (exact decimals), then left, right, top, bottom margins,
// MeshColor, BorderColor, SelectionColor, FixedColor, ReservedSetting, WandTolerance,
// StepPercent, SelectionInverted, ShowBorders, ShowMesh, ShowColorBar, ColorMode, LogThreshold,
// Stepped, StepCount, blank separated. Normalises the palette's positions first.
std::string SectionSettingsToText(SectionModel& section);

// Applies a line of the new form (first number -999) or the older one (four colours in the order
// 0, 3, 1, 2, no positions), then rebuilds the palette table. A line of fewer than 21 words
// changes nothing; fields beyond the numbers present stay as they are; the step count is clamped
// to kMinStepCount..kMaxStepCount. False when nothing changed.
bool SectionSettingsFromText(SectionModel& section, const std::string& text);

}  // namespace pelvanor::views2d
