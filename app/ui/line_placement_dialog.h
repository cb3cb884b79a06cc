#pragma once
// Where a ".mod2d" section lies: the "Set rectangle" window relabelled as "Set line " + file name,
// with the line's end points "  X0", "  Y0", "  X1", "  Y1" and the boxes "Use all points" and
// "  Insert topography". OK takes the fields once each is a number (the window names one that is
// not and stays open; a field read back that is no number keeps the end point offered); Cancel
// gives nothing.

#include <functional>
#include <optional>
#include <string>

#include "model/mod2d_file.h"

class QWidget;
class Trectfrm;

// Fills the window from offered (FormatNumber with one decimal, mode 1), shows it modally (through show, which tests
// replace) and reads it back; nullopt when the window was cancelled.
std::optional<pelvanor::model::LinePlacement> AskLinePlacement(
    QWidget* parent, const std::string& caption, const pelvanor::model::LinePlacement& offered,
    const std::function<void(Trectfrm&)>& show = {});
