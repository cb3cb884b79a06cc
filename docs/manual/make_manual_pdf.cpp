// Turns the user's manual, Markdown with pictures beside it, into an A4 PDF:
//   make_manual_pdf <manual.md> <output.pdf>
// Pictures are scaled down to the text width; the PDF is written to a temporary name and renamed.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kMarginMm = 20;
// QTextDocument lays out a printed page at 96 units per inch: the text width of A4 less margins.
constexpr double kTextWidth = (210 - 2 * kMarginMm) / 25.4 * 96;
constexpr double kTextHeight = (297 - 2 * kMarginMm) / 25.4 * 96;
// Pictures take at most three quarters of the width and a third of the page, so that they fit
// below most headings instead of leaving half pages empty.
constexpr double kPictureWidth = 0.75 * kTextWidth;
constexpr double kPictureHeight = kTextHeight / 3;

// Every picture loaded into the document (a printed copy of it keeps its pictures) and within
// the picture bounds, keeping its proportions.
void PlacePictures(QTextDocument& document, const QString& folder) {
  struct Picture { int position, length; QTextImageFormat format; };
  std::vector<Picture> pictures;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (const QTextFragment fragment = it.fragment(); fragment.charFormat().isImageFormat())
        pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
  for (Picture& picture : pictures) {
    const QImage image(folder + "/" + picture.format.name());
    if (image.isNull()) continue;
    document.addResource(QTextDocument::ImageResource, QUrl(picture.format.name()), image);
    const double scale = std::min({1.0, kPictureWidth / image.width(), kPictureHeight / image.height()});
    picture.format.setWidth(scale * image.width());
    picture.format.setHeight(scale * image.height());
    QTextCursor cursor(&document);
    cursor.setPosition(picture.position);
    cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(picture.format);
  }
}

bool WritePdf(QTextDocument& document, const QString& output) {
  const QString temporary = output + ".writing";
  QFile::remove(temporary);
  {
    QPdfWriter pdf(temporary);
    pdf.setTitle("Pelvanor user's manual");
    pdf.setCreator("Pelvanor");
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    pdf.setResolution(300);
    document.print(&pdf);
  }
  QFile::remove(output);
  return QFile::rename(temporary, output);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_manual_pdf <manual.md> <output.pdf>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make_manual_pdf: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString folder = QFileInfo(source).absolutePath();
  QTextDocument document;
  document.setDefaultFont(QFont("DejaVu Sans", 10));
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  PlacePictures(document, folder);
  if (!WritePdf(document, QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "make_manual_pdf: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
