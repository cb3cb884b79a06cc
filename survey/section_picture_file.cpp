/*
 * Reads a ".sec" placement file. Line one names a picture, which LocatePictureFile finds either
 * where it is named or beside the ".sec" file. Line two gives the picture's rectangle, scaled to
 * metres. On any failure, error gets a message that starts with the ".sec" path, and nothing is
 * returned.
 */
#include "survey/section_picture_file.h"

#include <filesystem>
#include <string_view>

#include "numerics/text_lines.h"
#include "numerics/tokenisers.h"

namespace pelvanor {
namespace {

constexpr double MetresPerKilometre = 1000.0;

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::string LocatePictureFile(const std::string& named, const std::filesystem::path& folder) {
  if (IsFile(named)) return named;
  // Both separators end a folder name, so "C:\maps\a.png" and "maps/a.png" both reduce to "a.png".
  // A name ending in a separator leaves nothing and is not found.
  const std::size_t slash = named.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? named : named.substr(slash + 1);
  if (name.empty()) return {};
  const std::filesystem::path beside = folder / name;
  return IsFile(beside) ? beside.string() : std::string();
}

std::optional<SectionPicture> ReadSectionPictureFile(const std::string& secPath, std::string& error) {
  TextLines lines;
  if (!ReadTextLines(secPath, lines, error, kSmallTextBound, kMaxSmallTextLines)) return std::nullopt;
  const std::string named(lines.size() > 0 ? lines[0] : std::string_view());
  const std::string_view place = lines.size() > 1 ? lines[1] : std::string_view();
  SectionPicture result;
  result.PicturePath = LocatePictureFile(named, std::filesystem::path(secPath).parent_path());
  if (result.PicturePath.empty()) {
    error = secPath + ": the picture it places (line 1) is not found.";
    return std::nullopt;
  }
  arofdoubleM numbers;
  SplitNumbers(place, 0, numbers);
  if (numbers.size() != 4) {
    error = secPath + ": line 2 holds " + std::to_string(numbers.size()) +
            " numbers instead of the picture's Left, Top, Right and Bottom.";
    return std::nullopt;
  }
  // One "km" anywhere on the line scales all four numbers, so 1.5 becomes 1500 metres.
  const double scale = place.find("km") != std::string_view::npos ? MetresPerKilometre : 1.0;
  result.Left = numbers[0] * scale;
  result.Top = numbers[1] * scale;
  result.Right = numbers[2] * scale;
  result.Bottom = numbers[3] * scale;
  return result;
}

}  // namespace pelvanor
