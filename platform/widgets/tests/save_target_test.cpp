// The file a save dialog's choice writes, and when the user is asked before it replaces one.
#include "platform/widgets/save_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pelvanor {
namespace {

// Each row: what stands in the folder, the name chosen in the dialog (which confirmed it when it
// existed), the answer; the file written (empty: none) and the question asked (empty: none).
TEST(SaveTarget, AFileTheDialogDidNotConfirmIsReplacedOnlyAfterYes) {
  const struct {
    const char* row;
    QStringList existing;
    QString chosen;
    bool yes;
    QString written, question;
  } cases[] = {
      {"dotted name, nothing beside it", {}, "ham_2026.12.15", false, "ham_2026.12.15.pvn", ""},
      {"dotted name beside the file its dots would name", {"ham_2026.12.pvn"}, "ham_2026.12.15", false,
       "ham_2026.12.15.pvn", ""},
      {"bare name beside its file, Yes", {"victim.pvn"}, "victim", true, "victim.pvn",
       "\"victim.pvn\" already exists.\nDo you want to replace it?"},
      {"bare name beside its file, No", {"victim.pvn"}, "victim", false, "", "\"victim.pvn\" already exists.\nDo you want to replace it?"},
      {"the name confirmed", {"survey.pvn"}, "survey.pvn", false, "survey.pvn", ""},
      {"the name confirmed, capitals", {"survey.PVN"}, "survey.PVN", false, "survey.PVN", ""},
      {"a file of the chosen name stays apart", {"victim"}, "victim", false, "victim.pvn", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    QTemporaryDir dir;
    for (const QString& name : c.existing) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString asked;
    const QString written = FileToWrite(dir.filePath(c.chosen), ".pvn", {[&](const QString& text) {
                                          asked = text;
                                          return c.yes;
                                        }, {}});
    EXPECT_EQ(written, c.written.isEmpty() ? QString() : dir.filePath(c.written));
    EXPECT_EQ(asked, c.question);
  }
  EXPECT_EQ(FileToWrite({}, ".pvn", {[](const QString&) { return true; }, {}}), QString());  // a cancelled dialog
}

// A save that also replaces another file (a zipped project replacing the plain one of its name)
// names it in the question even when the dialog confirmed that name.
TEST(SaveTarget, AFileTheSaveRemovesIsAlwaysAskedFor) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("survey.pvn"), zipped = dir.filePath("survey.pvnz");
  int asked = 0;
  QString question;
  const ReplaceQuestion ask{[&](const QString& text) {
    ++asked;
    question = text;
    return false;
  }, {}};
  EXPECT_TRUE(MayReplace(plain, {zipped}, {plain}, ask));
  EXPECT_EQ(asked, 0);
  for (const QString& name : {plain, zipped}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(MayReplace(plain, {zipped}, {plain}, ask));
  EXPECT_EQ(question, "\"survey.pvnz\" already exists.\n\"survey.pvn\" will be replaced by \"survey.pvnz\".\n"
                      "Do you want to replace them?");
}

// A save through a link writes the file the link leads to: the question names that file (by its
// name beside the link, else by its path), also when the dialog confirmed the link's name; a link
// that leads to no file replaces none. A name that leads to a folder, the folder itself or a link
// to one, is refused by name before any question, whatever the answer would be: no save can write
// it.
TEST(SaveTarget, ALinkIsNamedWithWhatItLeadsToAndAFolderIsRefused) {
  QTemporaryDir dir, elsewhere;
  for (const QString& name : {dir.filePath("l.pvn"), elsewhere.filePath("far.pvn")}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir("data"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pvn"));
  ASSERT_TRUE(QFile::link("l.pvn", dir.filePath("l.pvnz")));
  ASSERT_TRUE(QFile::link("l.pvnz", dir.filePath("chain.pvnz")));
  ASSERT_TRUE(QFile::link(elsewhere.filePath("far.pvn"), dir.filePath("far.pvnz")));
  ASSERT_TRUE(QFile::link("gone.pvn", dir.filePath("dangling.pvnz")));
  ASSERT_TRUE(QFile::link("data", dir.filePath("data.pvn")));
  ASSERT_TRUE(QFile::link("data.pvn", dir.filePath("datachain.pvn")));
  ASSERT_TRUE(QFile::link(elsewhere.path(), dir.filePath("away.pvn")));
  const QString far = QFileInfo(elsewhere.filePath("far.pvn")).canonicalFilePath();
  const QString away = QFileInfo(elsewhere.path()).canonicalFilePath();
  const struct {
    const char* row;
    QString chosen;
    QStringList written;
    QString question, refusal;
  } cases[] = {
      {"the link confirmed", "l.pvnz", {"l.pvnz"}, "\"l.pvnz\" leads to \"l.pvn\", which already exists.\n"
                                                   "Do you want to replace it?", ""},
      {"a bare name given the link's extension", "l", {"l.pvnz"},
       "\"l.pvnz\" leads to \"l.pvn\", which already exists.\nDo you want to replace it?", ""},
      {"a chain of links", "chain.pvnz", {"chain.pvnz"},
       "\"chain.pvnz\" leads to \"l.pvn\", which already exists.\nDo you want to replace it?", ""},
      {"a link into another folder", "far.pvnz", {"far.pvnz"},
       "\"far.pvnz\" leads to \"" + far + "\", which already exists.\nDo you want to replace it?", ""},
      {"a link to no file", "dangling.pvnz", {"dangling.pvnz"}, "", ""},
      {"a link to a folder confirmed", "data.pvn", {"data.pvn"}, "",
       "\"data.pvn\" leads to the folder \"data\", not a file.\nChoose another name."},
      {"a bare name given a link to a folder", "data", {"data.pvn"}, "",
       "\"data.pvn\" leads to the folder \"data\", not a file.\nChoose another name."},
      {"a chain of links to a folder", "datachain.pvn", {"datachain.pvn"}, "",
       "\"datachain.pvn\" leads to the folder \"data\", not a file.\nChoose another name."},
      {"a link to a folder elsewhere", "away.pvn", {"away.pvn"}, "",
       "\"away.pvn\" leads to the folder \"" + away + "\", not a file.\nChoose another name."},
      {"a bare name given the extension of a folder", "folder", {"folder.pvn"}, "",
       "\"folder.pvn\" is a folder, not a file.\nChoose another name."},
      {"a file written beside the one chosen is a link to a folder", "l.kml", {"l.kml", "data.pvn"}, "",
       "\"data.pvn\" leads to the folder \"data\", not a file.\nChoose another name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    QStringList written;
    for (const QString& name : c.written) written << dir.filePath(name);
    for (const bool yes : {false, true}) {
      QString asked, refused;
      const bool may = MayReplace(dir.filePath(c.chosen), written, {},
                                  {[&](const QString& text) {
                                     asked = text;
                                     return yes;
                                   },
                                   [&](const QString& text) { refused = text; }});
      EXPECT_EQ(asked, c.question);
      EXPECT_EQ(refused, c.refusal);
      EXPECT_EQ(may, c.refusal.isEmpty() && (yes || c.question.isEmpty()));
    }
  }
}

// A series of pictures beside the one chosen: the question names the first ten that exist and
// counts the others; ten or fewer are all named, with no count.
TEST(SaveTarget, ALongSeriesIsNamedByItsFirstFiles) {
  const struct {
    int existing;  // files of the series that exist beside the one chosen
    const char* last;
  } cases[] = {{1, "Do you want to replace it?"},
               {9, "Do you want to replace them?"},
               {10, "Do you want to replace them?"},
               {11, "and 1 more.\nDo you want to replace them?"},
               {13, "and 3 more.\nDo you want to replace them?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    QTemporaryDir dir;
    QStringList series, expected;
    for (int n = 0; n <= c.existing; ++n) {
      series << dir.filePath(QString("B%1.bmp").arg(n));
      QFile file(series.back());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      if (n >= 1 && n <= 10) expected << QString("\"B%1.bmp\" already exists.").arg(n);
    }
    series << dir.filePath("B_not_there.bmp");
    expected << c.last;
    QString question;
    EXPECT_TRUE(MayReplace(series[0], series, {}, {[&](const QString& text) {
                             question = text;
                             return true;
                           }, {}}));
    EXPECT_EQ(question, expected.join('\n'));
  }
}

TEST(SaveTarget, TheExtensionAFilterNames) {
  const std::pair<QString, QString> cases[] = {
      {"Bitmap files (*.bmp)", ".bmp"},
      {"Color scale files (*.csf *.clr)", ".csf"},
      {"Level files[*.lvl, *.clr] (*.lvl *.lev *.clr)", ".lvl"},
      {"VTK files (*.VTK)", ".vtk"},
      {"3 columns text file (*)", ""},
      {"", ""},
  };
  for (const auto& [filter, extension] : cases) {
    SCOPED_TRACE(filter.toStdString());
    EXPECT_EQ(FilterExtension(filter), extension);
  }
}

}  // namespace
}  // namespace pelvanor
