#pragma once
// Palette files: the colour scale file ".csf" (read and written) and the colour spectrum file
// ".clr" (read only). Readers parse into a temporary and change the palette only on success.

#include <filesystem>
#include <string>

#include "views2d/grad_palette.h"

namespace pelvanor::views2d {

// ".csf": the tick count on line 1, then one line per tick: the colour as a decimal integer, a
// blank, the position by FormatExponent23. Lines end in CR LF.
std::string CsfText(const TGradPalette& palette);
// Reads ".csf" text into the ticks (stepping unchanged). False, palette unchanged, when the count
// is not a positive number or more tick lines are announced than present, or a tick line has
// fewer than two numbers.
bool ReadCsfText(const std::string& text, TGradPalette& palette);
// Reads ".clr" text: each line with at least four numbers gives (position, red, green, blue); the
// colours are spaced evenly. False, palette unchanged, without such lines.
bool ReadClrText(const std::string& text, TGradPalette& palette);

// Loads a ".csf" or ".clr" file by its lower-cased extension; false with error naming the file and
// why when it has another extension, cannot be read or is refused (the palette stays as it was).
bool LoadPaletteFile(const std::filesystem::path& path, TGradPalette& palette, std::string& error);
// Writes the ".csf" form by the rules of WriteFileAtomically; false with error set when it cannot
// be written (a read-only file among them), the file then as it was.
bool SavePaletteFile(const std::filesystem::path& path, const TGradPalette& palette, std::string& error);

}  // namespace pelvanor::views2d
