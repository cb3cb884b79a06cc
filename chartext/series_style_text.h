// The series style string: a series' whole look as one "~"-separated line (42 common fields, a
// tail that depends on the series kind, DrawEvery and "iserr"/"isnerr"), as project files and
// the program settings file store it. Qt-free; GUI thread (it changes the series).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/chart/chart_model.h"
#include "platform/chart/chart_series.h"

namespace pelvanor::chartext {

// The style string of a series; empty when series is null.
std::string SeriesStyleToText(const chart::TChartSeries* series);

// Applies a style string to a series. Returns false only when the series is null or the text
// empty; true otherwise, whether or not anything was applied. Nothing is applied (the series stays
// as it was) when the string has fewer than 42 fields, names a series type that fits neither the
// series' type name nor its class name, names an error-type series, or holds a field that does
// not read. Fields are taken at their exact "~" positions, so an empty field shifts nothing.
bool SeriesStyleFromText(chart::TChartSeries* series, std::string_view text);

// Stores the series' current style string as its default (the "Default" menu item returns to it).
void KeepDefaultStyle(chart::TChartSeries& series);

// Reads the style of a series from the program settings file: section group + "_serie", key
// "ser_" + the series' type name (names compared without regard to case), and applies it. Nothing
// happens when the file or the key is missing, or while disabled (the program's global switch).
void LoadSeriesStyle(const std::filesystem::path& settingsFile, const std::string& group,
                     chart::TChartSeries& series, bool disabled = false);

}  // namespace pelvanor::chartext
