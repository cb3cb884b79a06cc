#pragma once
// The section-picture file (".sec"): a text file that places a picture by its rectangle.
//   line 1: path of the picture file;
//   line 2: Left, Top, Right, Bottom, separated by blanks or tabs, "." or "," as decimal separator;
//           when the line contains "km" the numbers are kilometres.
// Further lines are ignored. The one reader of the format for every view that places pictures.

#include <filesystem>
#include <optional>
#include <string>

namespace pelvanor {

struct SectionPicture {
  std::string PicturePath;  // an existing file
  double Left = 0, Top = 0, Right = 0, Bottom = 0;  // metres
};

// Reads a ".sec" file. A picture path that names no existing file is replaced by the ".sec" file's
// own folder joined with the path's file name ("/" and "\" both end a folder name). Nothing, with
// error naming the file and why, when the file cannot be read, the picture is not found in either
// place, or line 2 does not hold exactly four numbers. The picture path is only tested for
// existence here; callers open it for reading.
std::optional<SectionPicture> ReadSectionPictureFile(const std::string& secPath, std::string& error);

// A picture file that may have moved: named itself when it exists, else the folder joined with its
// file name ("/" and "\" both end a folder name) when that exists, else empty.
std::string LocatePictureFile(const std::string& named, const std::filesystem::path& folder);

}  // namespace pelvanor
