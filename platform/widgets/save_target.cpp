#include "platform/widgets/save_target.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "numerics/file_replace.h"
#include "platform/widgets/message_boxes.h"

namespace pelvanor {
namespace {

// The most files a question names one by one.
constexpr qsizetype kNamedInQuestion = 10;

QString Quoted(const QString& fileName) { return '"' + QFileInfo(fileName).fileName() + '"'; }

// The file a link at fileName leads to, quoted: by its name when it lies in the link's folder, else
// by its whole path; empty when fileName is no link or leads to no file.
QString QuotedLinkedFile(const QString& fileName) {
  const QFileInfo link(fileName);
  if (!link.isSymLink() || !link.exists()) return {};
  const QFileInfo linked(link.canonicalFilePath());
  const bool besideLink = linked.absolutePath() == QFileInfo(link.absolutePath()).canonicalFilePath();
  return '"' + (besideLink ? linked.fileName() : linked.filePath()) + '"';
}

// Why no save can write fileName, a folder or a link to one, naming it; empty for any other name.
QString FolderRefusal(const QString& fileName) {
  if (!QFileInfo(fileName).isDir()) return {};
  const QString linked = QuotedLinkedFile(fileName);
  return Quoted(fileName) + (linked.isEmpty() ? " is a folder" : " leads to the folder " + linked) +
         ", not a file.\nChoose another name.";
}

}  // namespace

ReplaceQuestion AskToReplace(QWidget* parent) {
  return {[parent](const QString& text) {
            return AskPlainQuestion(parent, "Pelvanor", text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
          },
          [parent](const QString& text) { ShowPlainMessage(parent, QMessageBox::Warning, "Pelvanor", text); }};
}

bool MayReplace(const QString& chosen, const QStringList& written, const QStringList& removed,
                const ReplaceQuestion& ask) {
  for (const QString& file : written)
    if (const QString refusal = FolderRefusal(file); !refusal.isEmpty()) {
      ask.Refuse(refusal);
      return false;
    }
  QStringList lines;
  for (const QString& file : written) {
    // A save through a link replaces the file the link leads to, which the dialog never showed: it
    // is named, also when the dialog confirmed the link's name.
    const QString linked = QuotedLinkedFile(file);
    if (!linked.isEmpty()) lines << Quoted(file) + " leads to " + linked + ", which already exists.";
    else if (file != chosen && QFileInfo::exists(file)) lines << Quoted(file) + " already exists.";
  }
  for (const QString& file : removed)
    if (!written.contains(file) && QFileInfo::exists(file))
      lines << Quoted(file) + " will be replaced by " + Quoted(written.value(0)) + ".";
  if (lines.isEmpty()) return true;
  const qsizetype named = lines.size();
  // A long series is named by its first files, so that the question fits on the screen.
  if (named > kNamedInQuestion) lines = lines.mid(0, kNamedInQuestion) << QString("and %1 more.").arg(named - kNamedInQuestion);
  lines << (named == 1 ? "Do you want to replace it?" : "Do you want to replace them?");
  return ask.Ask(lines.join('\n'));
}

QString FileToWrite(const QString& chosen, const QString& extension, const ReplaceQuestion& ask) {
  if (chosen.isEmpty()) return {};
  const QString target = QString::fromStdString(NameWithExtension(chosen.toStdString(), extension.toStdString()));
  return MayReplace(chosen, {target}, {}, ask) ? target : QString();
}

QString FilterExtension(const QString& filter) {
  static const QRegularExpression firstPattern(R"(\(\s*\*(\.[^\s*?)]+))");
  const QRegularExpressionMatch match = firstPattern.match(filter);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

}  // namespace pelvanor
