#pragma once
// Pictures from outside files (BMP, PNG, JPEG and the other formats Qt reads), read through the
// bounded file reader and refused beyond a pixel count before any pixel is decoded.

#include <QImage>
#include <cstdint>
#include <string>

namespace pelvanor::cad {

// The most pixels a picture read from a file may have (100 megapixels, 400 MB as 32-bit pixels).
inline constexpr std::int64_t kMaxPicturePixels = 100'000'000;
// The most bytes the decoded pixels of a picture may take: the pixel bound at 32 bits a pixel.
inline constexpr std::int64_t kMaxPictureBytes = kMaxPicturePixels * 4;

// True when width x height is a picture size this program takes: both positive and at most
// kMaxPicturePixels pixels in all. Else false with error naming the file and the bound.
bool CheckPictureSize(std::int64_t width, std::int64_t height, const std::string& path, std::string& error);

// Whether the bytes hold a whole picture as far as its format tells, whatever format a caller
// names: a BMP (starting "BM") whose headers' pixel rows, top-down or bottom-up, end within the
// bytes, or whose run-length encoded pixels (RLE8, RLE4) without a declared size end with their
// end-of-bitmap code; a PNG (its signature) whose chunks are whole up to its IEND chunk. Other
// contents pass.
// Else false with error "The picture <name> is cut short: " and what is missing. Qt and libpng read
// some such files as whole pictures with blank rows; every reader of these formats asks here first.
bool CheckPictureWhole(const std::string& bytes, const std::string& name, std::string& error);

// The picture encoded in bytes (a file's content or a reply), named by name in the messages;
// format as below. Decoded once, in the pixel format its encoding gives (a grey PNG as 8-bit grey).
// A null image with error set when it declares a size beyond kMaxPicturePixels, would take more
// than kMaxPictureBytes decoded (a 16-bit PNG of over 50 megapixels), is not whole
// (CheckPictureWhole), or cannot be decoded.
QImage DecodePicture(const std::string& bytes, const std::string& name, std::string& error, const char* format = nullptr);

// The picture in path; format is Qt's format name ("BMP") or empty to go by the content. A null
// image with error set when the file cannot be read (BoundedFile, kPictureFileBound) or
// DecodePicture refuses it.
QImage ReadPictureFile(const std::string& path, std::string& error, const char* format = nullptr);

}  // namespace pelvanor::cad
