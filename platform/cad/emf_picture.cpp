#include "platform/cad/emf_picture.h"

#include <emf2svg.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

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
// What the SVG of a metafile takes in this program, charged against the metafile's memory rule
// before it is parsed: each byte of its text (held, and the paths the renderer makes of it take
// about as much again) and each element (the renderer's node and style, and what drawing caches:
// about 1 KB for a rectangle, 4 KB for a short path, measured with Qt 6).
constexpr std::size_t SvgTextCharge = 3;
constexpr std::size_t SvgElementCharge = 4096;

// The elements of an SVG text: its start tags, a "<" before a letter.
std::size_t SvgElements(const std::string& svg) {
  std::size_t elements = 0;
  for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1))
    elements += at + 1 < svg.size() && std::isalpha(static_cast<unsigned char>(svg[at + 1]));
  return elements;
}

// The child's side: the SVG document of the metafile's bytes, written to fd as its length (8
// bytes) and its text; exit code 0 when written, kChildOutOfMemory when the library failed for
// want of memory (an allocation that failed left ENOMEM behind).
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
  const std::uint64_t declared = length;
  return WriteAllToFd(fd, &declared, sizeof declared) && WriteAllToFd(fd, out, length) ? 0 : 1;
}

// The child's answer as it comes: the SVG text gathers in a string reserved at the length sent
// ahead of it, so that it is never held twice while it grows.
class SvgAnswer {
public:
  explicit SvgAnswer(std::size_t maxBytes) : maxBytes_(maxBytes) {}
  void Take(std::string_view bytes) {
    while (head_.size() < sizeof length_ && !bytes.empty()) {
      head_ += bytes.front();
      bytes.remove_prefix(1);
      if (head_.size() < sizeof length_) continue;
      std::memcpy(&length_, head_.data(), sizeof length_);
      text_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(length_, maxBytes_)));
    }
    text_.append(bytes);
  }
  // The SVG text; empty unless all of it came.
  std::string Text() && {
    return head_.size() == sizeof length_ && text_.size() == length_ ? std::move(text_) : std::string();
  }

private:
  std::size_t maxBytes_;
  std::string head_;
  std::uint64_t length_ = 0;
  std::string text_;
};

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
  // The child holds the metafile's bytes and the picture it makes, at most kPictureFileBound; what
  // it sends back is charged against the metafile's memory rule.
  const std::size_t rule = ReaderMemoryBytes(emf.size(), 0);
  const ForkedReadLimits limits{ConversionTimeoutMs, rule / SvgTextCharge,
                                ReaderMemoryBytes(emf.size(), kPictureFileBound)};
  SvgAnswer answer(limits.MaxBytes);
  const ForkedReadResult converted = ReadInForkedChild([&](int fd) { return ConvertInChild(emf, fd); }, limits, {},
                                                       [&](std::string_view bytes) { answer.Take(bytes); });
  if (converted.Ended != ForkedReadResult::End::kExited) {
    error = "The metafile " + path + " cannot be converted: " + ForkedReadFailure(converted, limits) + ".";
    return {};
  }
  std::string svg = std::move(answer).Text();
  if (converted.ExitCode != 0 || svg.empty()) {
    error = "The metafile " + path + " cannot be converted: it is damaged or not an EMF metafile.";
    return {};
  }
  const std::size_t elements = SvgElements(svg);
  if (elements > (rule - SvgTextCharge * svg.size()) / SvgElementCharge) {
    error = "The metafile " + path + " cannot be drawn: it is too large: its picture of " + std::to_string(elements) +
            " elements would take more than " + std::to_string(rule >> 20) + " MB.";
    return {};
  }
  return svg;
}

QImage ReadEmfPicture(const std::string& path, std::string& error, QSize size) {
  const std::string svg = EmfToSvg(path, error);
  if (svg.empty()) return {};
  QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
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
