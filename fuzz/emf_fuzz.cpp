// The EMF metafile pictures: converted by libemf2svg and rendered at a small size, and at their
// own size only within the pixel bound. The conversion runs in a forked child.
#include <QGuiApplication>
#include <cstdlib>

#include "fuzz/forked_children.h"
#include "fuzz/fuzz_input.h"
#include "platform/cad/emf_picture.h"

// Texts of a metafile are drawn with fonts, which need the application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  pelvanor::fuzz::KeepForkedChildrenQuiet();
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.emf", data, size);
  std::string error;
  const QImage small = pelvanor::cad::ReadEmfPicture(file, error, QSize(64, 48));
  if (!small.isNull() && small.size() != QSize(64, 48)) std::abort();
  return 0;
}
