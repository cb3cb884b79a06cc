// Picture files: the resolution of BMP files, 16-bit RGB PNG files written from pictures, and PNG
// files read into bitmaps. Pages saved by the print preview and the contour map's picture exports
// go through here.
#pragma once

#include <QImage>
#include <QString>

namespace pelvanor::chartext {

// Writes dpi (as pixels per metre, halves rounded to even) twice, horizontal and vertical, into
// the BMP file's 40-byte info header; a file with any other info-header size stays unchanged.
// Throws std::runtime_error when the file cannot be opened or read.
void SetBmpFileDpi(const QString& path, int dpi);

// Rewrites the BMP file at path as a 16-bit RGB PNG under the same name.
// Throws std::runtime_error when the file cannot be read, decoded or written.
void ConvertBmpFileToPng(const QString& path);

// Stretches the graphic over a new width x |height| 16-bit RGB PNG whose black is transparent and
// saves it at path; a zero or negative height mirrors the picture top to bottom.
// Throws std::runtime_error when the file cannot be written.
void SaveGraphicAsPng(const QImage& graphic, int width, int height, const QString& path);

// Gives the bitmap the PNG file's size and draws the PNG over it, blending its transparency.
// Throws std::runtime_error (leaving the bitmap as it was) when the file cannot be loaded.
void LoadPngToBitmap(QImage& bitmap, const QString& path);

// Saves a print-preview page: the chosen name gets ".png" (asPng) or ".bmp", the page is written
// there as a BMP tagged with 300 DPI and, for PNG, rewritten as a PNG. Returns the written name.
// Throws std::runtime_error when a step fails.
QString SavePagePicture(const QImage& page, const QString& chosenName, bool asPng);

}  // namespace pelvanor::chartext
