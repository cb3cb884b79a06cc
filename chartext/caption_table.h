#pragma once
// The captions that the 2D components' popup menus and the chart menus show, in the program's
// two languages: English (language index 0, the default) and Russian (1). Qt-free; the table is
// constant, so lookups are thread-safe.

#include <array>

namespace pelvanor::chartext {

// Rows of the table. The first eight are the contour map's popup items 0 to 7, in that order.
enum TCaptionRow : int {
  crLogDataScale = 0, crSmoothMode, crDisplayGridPoint, crDisplayColorBar, crSetup, crPrintPreview,
  crSavePicture, crSaveXyzFile,
  crOptions, crDefault, crFixRange, crSave,  // the axis and series menus
  crAxisHint,                                // the hint over an axis
  kCaptionRowCount
};

struct TCaptionPair {
  const char* English;
  const char* Russian;  // UTF-8
};

extern const std::array<TCaptionPair, kCaptionRowCount> CaptionTable;

// The caption of a row for a language index: 1 gives the Russian column, any other index the
// English one.
const char* Caption(TCaptionRow row, int languageIndex);

}  // namespace pelvanor::chartext
