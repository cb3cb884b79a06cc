#include "platform/cad/emf_picture.h"

#include <emf2svg.h>

#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace pelvanor::cad {
namespace {

constexpr std::size_t LargestMetafile = 64u << 20;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<std::size_t>(size) > LargestMetafile) return {};
  std::string data(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  return in.read(data.data(), size) ? data : std::string();
}

}  // namespace

std::string EmfToSvg(const std::string& path) {
  std::string emf = ReadFile(path);
  if (emf.empty()) return {};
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
  if (size.isEmpty()) return {};
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

}  // namespace pelvanor::cad
