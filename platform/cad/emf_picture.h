#pragma once
// EMF metafiles as pictures: converted to SVG by libemf2svg (in a child process, which a damaged
// file can upset) and rendered with Qt SVG.

#include <QImage>
#include <QSize>
#include <string>

namespace pelvanor::cad {

// The metafile's SVG text; empty, with error naming the file and why, when the file cannot be
// read, is larger than 64 MiB or is not a metafile libemf2svg converts, when the conversion fails
// (ended by a signal, timed out, out of its memory bound), or when the SVG is too large: its text
// and elements, charged at what they take once parsed and drawn, pass the metafile's memory rule
// (ReaderMemoryBytes), checked before any of it is parsed.
std::string EmfToSvg(const std::string& path, std::string& error);

// The metafile rendered on white at size (its own size when size is empty); a null image, with
// error naming the file and why, when it cannot be read or rendered or its size exceeds
// kMaxPicturePixels.
QImage ReadEmfPicture(const std::string& path, std::string& error, QSize size = {});

}  // namespace pelvanor::cad
