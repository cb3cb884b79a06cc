// Picture files: the resolution of BMP files, 16-bit RGB PNG files written from pictures, and PNG
// files read into bitmaps. Pages saved by the print preview and the contour map's picture exports
// go through here.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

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

// Gives the bitmap the PNG file's size and draws the PNG over it (black where the bitmap was
// smaller), blending its transparency; the PNG is decoded into the bitmap's new pixels, one copy.
// Throws std::runtime_error (leaving the bitmap as it was) when the file cannot be loaded.
void LoadPngToBitmap(QImage& bitmap, const QString& path);

// Loads the PNG file as LoadPngToBitmap loads it into a null bitmap (its transparency blended over
// black, opaque RGB32), decoded straight into the width x height pixels, top row first, for which
// pixelsOfSize(width, height) makes room: they are the one copy of the picture. pixelsOfSize is
// called only for a size within the pixel bound. Throws std::runtime_error when the file cannot be
// loaded (the pixels hold no picture then).
void LoadPngToPixels(const QString& path, const std::function<QRgb*(int width, int height)>& pixelsOfSize);

// The file a picture chosen in a save dialog is written to, and whether as PNG: a name whose
// extension is ".png" or ".bmp" (case ignored) is written as it stands, in that format (the name
// the dialog confirmed); any other name takes the format of the dialog's filter (PNG when
// filterPng) and its extension in place of its own.
QString PictureFileName(const QString& chosenName, bool filterPng, bool& png);

// Saves a print-preview page under PictureFileName(chosenName, filterPng), as PNG (16-bit RGB)
// or BMP. The picture carries the page's resolution (its dots per metre; 300 DPI as 11811).
// Written through a temporary file and renamed, so a failure leaves an existing file as it was.
// Returns the written name; throws std::runtime_error when the file cannot be encoded or written.
QString SavePagePicture(const QImage& page, const QString& chosenName, bool filterPng);

}  // namespace pelvanor::chartext
