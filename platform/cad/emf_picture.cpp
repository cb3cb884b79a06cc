#include "platform/cad/emf_picture.h"

#include <emf2svg.h>

#include <cerrno>

#include <QPainter>
#include <QSvgRenderer>

#include "numerics/bounded_file.h"
#include "numerics/forked_read.h"
#include "platform/cad/picture_file.h"

namespace pelvanor::cad {
namespace {

constexpr std::uint64_t LargestMetafile = 64 * kMegabyte;
// A conversion that stays silent this long is taken to be stuck on a damaged file.
constexpr int ConversionTimeoutMs = 30000;

// The child's side: the SVG document of the metafile's bytes, written to fd; exit code 0 when
// written, kChildOutOfMemory when the library failed for want of memory (an allocation that failed
// left ENOMEM behind).
int ConvertInChild(std::string& emf, int fd) {
  generatorOptions options{};
  options.nameSpace = nullptr;
  options.svgDelimiter = true;  // a whole document, <svg> element included
  options.emfplus = true;
  char* out = nullptr;
  std::size_t length = 0;
  errno = 0;
  const int ok = emf2svg(emf.data(), emf.size(), &out, &length, &options);
  if (!ok || !out) return errno == ENOMEM ? kChildOutOfMemory : 1;
  return WriteAllToFd(fd, out, length) ? 0 : 1;
}

}  // namespace

// libemf2svg over-reads on some damaged metafiles: it runs in a forked child, whose failure
// leaves this program untouched and is named in the error.
std::string EmfToSvg(const std::string& path, std::string& error) {
  std::string emf;
  if (!ReadFileBounded(path, LargestMetafile, emf, error)) return {};
  if (emf.empty()) {
    error = "The metafile " + path + " is empty.";
    return {};
  }
  // The child holds the metafile's bytes and the picture it sends back, at most kPictureFileBound.
  const ForkedReadLimits limits{ConversionTimeoutMs, kPictureFileBound,
                                ReaderMemoryBytes(emf.size(), kPictureFileBound)};
  ForkedReadResult converted = ReadInForkedChild([&](int fd) { return ConvertInChild(emf, fd); }, limits);
  if (converted.Ended != ForkedReadResult::End::kExited) {
    error = "The metafile " + path + " cannot be converted: " + ForkedReadFailure(converted, limits) + ".";
    return {};
  }
  if (converted.ExitCode != 0) {
    error = "The metafile " + path + " cannot be converted: it is damaged or not an EMF metafile.";
    return {};
  }
  return std::move(converted.Bytes);
}

QImage ReadEmfPicture(const std::string& path, std::string& error, QSize size) {
  const std::string svg = EmfToSvg(path, error);
  if (svg.empty()) return {};
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  if (!renderer.isValid()) {
    error = "The metafile " + path + " cannot be drawn: its converted picture is not valid.";
    return {};
  }
  if (size.isEmpty()) size = renderer.defaultSize();
  // The size a metafile declares is outside input: bounded before the picture is made.
  if (!CheckPictureSize(size.width(), size.height(), path, error)) return {};
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

}  // namespace pelvanor::cad
