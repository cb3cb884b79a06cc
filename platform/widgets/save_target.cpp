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

}  // namespace

ReplaceQuestion AskToReplace(QWidget* parent) {
  return [parent](const QString& text) {
    return AskPlainQuestion(parent, "Pelvanor", text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
}

bool MayReplace(const QString& chosen, const QStringList& written, const QStringList& removed,
                const ReplaceQuestion& ask) {
  QStringList lines;
  for (const QString& file : written)
    if (file != chosen && QFileInfo::exists(file)) lines << Quoted(file) + " already exists.";
  for (const QString& file : removed)
    if (!written.contains(file) && QFileInfo::exists(file))
      lines << Quoted(file) + " will be replaced by " + Quoted(written.value(0)) + ".";
  if (lines.isEmpty()) return true;
  const qsizetype named = lines.size();
  // A long series is named by its first files, so that the question fits on the screen.
  if (named > kNamedInQuestion) lines = lines.mid(0, kNamedInQuestion) << QString("and %1 more.").arg(named - kNamedInQuestion);
  lines << (named == 1 ? "Do you want to replace it?" : "Do you want to replace them?");
  return ask(lines.join('\n'));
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
