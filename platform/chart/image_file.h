#pragma once
// Pictures saved as files by the rules of WriteFileAtomically (numerics/file_replace.h): the
// picture is encoded in memory and written under a temporary name that is renamed over the file.

#include <QImage>
#include <QString>
#include <string>

namespace pelvanor::chart {

// Saves image at path in format ("BMP", "PNG", "JPG"); false with error set when the picture is
// empty, cannot be encoded or the file cannot be written (a read-only file among them).
bool SaveImageFile(const QImage& image, const QString& path, const char* format, std::string& error);

}  // namespace pelvanor::chart
