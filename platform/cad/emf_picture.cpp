#include "platform/cad/emf_picture.h"

#include <emf2svg.h>

#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <memory>

#include "numerics/bounded_file.h"
#include "platform/cad/picture_file.h"

namespace pelvanor::cad {
namespace {

constexpr std::uint64_t LargestMetafile = 64 * kMegabyte;

}  // namespace

std::string EmfToSvg(const std::string& path) {
  std::string emf, error;
  if (!ReadFileBounded(path, LargestMetafile, emf, error) || emf.empty()) return {};
  generatorOptions options{};
  options.nameSpace = nullptr;
  options.svgDelimiter = true;  // a whole document, <svg> element included
  options.emfplus = true;
  char* out = nullptr;
  std::size_t length = 0;
  const int ok = emf2svg(emf.data(), emf.size(), &out, &length, &options);
  const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
  if (!ok || !out) return {};
  return std::string(out, length);
}

QImage ReadEmfPicture(const std::string& path, QSize size) {
  const std::string svg = EmfToSvg(path);
  if (svg.empty()) return {};
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  if (!renderer.isValid()) return {};
  if (size.isEmpty()) size = renderer.defaultSize();
  // The size a metafile declares is outside input: bounded before the picture is made.
  std::string error;
  if (size.isEmpty() || !CheckPictureSize(size.width(), size.height(), path, error)) return {};
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

}  // namespace pelvanor::cad
