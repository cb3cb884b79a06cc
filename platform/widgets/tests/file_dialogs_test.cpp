// The folders the file dialogs start in, and a dialog that starts there (offscreen).
#include "platform/widgets/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/tests/typed_save_dialog.h"

namespace {

QString MakeFile(const QTemporaryDir& dir, const QString& name) {
  QFile file(dir.filePath(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  return QFileInfo(file).absoluteFilePath();
}

}  // namespace

TEST(FileDialogs, TheProjectFolderThenTheLastFolderChosen) {
  QTemporaryDir chosen, project;
  const QString here = QDir::currentPath();
  pelvanor::SetProjectFolder({});
  EXPECT_EQ(pelvanor::FileDialogStartFolder(), here);
  pelvanor::RememberChosenFile(MakeFile(chosen, "table.txt"));
  EXPECT_EQ(pelvanor::FileDialogStartFolder(), QFileInfo(chosen.path()).absoluteFilePath());
  pelvanor::RememberChosenFile({});  // a cancelled dialog changes nothing
  EXPECT_EQ(pelvanor::FileDialogStartFolder(), QFileInfo(chosen.path()).absoluteFilePath());
  pelvanor::SetProjectFolder(project.path());
  EXPECT_EQ(pelvanor::FileDialogStartFolder(), project.path());
  pelvanor::SetProjectFolder({});
  EXPECT_EQ(pelvanor::FileDialogStartFolder(), QFileInfo(chosen.path()).absoluteFilePath());
  chosen.remove();  // a folder that is gone is passed over
  EXPECT_EQ(pelvanor::FileDialogStartFolder(), here);
}

TEST(FileDialogs, ADialogStartsThereAndRemembersTheChoice) {
  QTemporaryDir project, other;
  const QString wanted = MakeFile(other, "picture.bmp");
  pelvanor::SetProjectFolder(project.path());
  QString shownFolder;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownFolder = dialog->directory().absolutePath();
    dialog->selectFile(wanted);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its accept() protected
  });
  const QString name = pelvanor::ChooseOpenFileName(nullptr, "Open", "Pictures (*.bmp)", nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  EXPECT_EQ(shownFolder, QFileInfo(project.path()).absoluteFilePath());
  EXPECT_EQ(name, wanted);
  pelvanor::SetProjectFolder({});
  EXPECT_EQ(pelvanor::FileDialogStartFolder(), QFileInfo(other.path()).absoluteFilePath());
}

// The save dialog returns the file to write: the typed name keeps its dots and gets the
// extension of the filter chosen.
// extension of the filter chosen, unless it ends in the extension of another of the dialog's types.
TEST(FileDialogs, TheSaveDialogAppendsTheFiltersExtension) {
  const struct {
    const char *typed, *written;
  } cases[] = {{"map_2026.12.15", "map_2026.12.15.bmp"}, {"page.png", "page.png"}, {"page.PNG", "page.PNG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QTemporaryDir folder;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(folder.filePath(c.typed));
      static_cast<QDialog*>(dialog)->accept();
    });
    const QString name = pelvanor::ChooseSaveFileName(nullptr, "Save", "Pictures (*.bmp);;PNG files (*.png);;Any (*)",
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(name, folder.filePath(c.written));
  }
}

// The dialog of a save whose files are named after the name typed gives that name as typed and
// asks nothing itself, neither Qt's question about an existing file of that name nor the program's
// about the name with the filter's extension: the save asks once about the files it writes.
TEST(FileDialogs, TheDialogOfASeriesGivesTheNameTypedAndAsksNothing) {
  const struct {
    const char* typed;
    QStringList existing;
  } cases[] = {{"ham_2026.12.15", {"ham_2026.12.15.bmp"}}, {"ham.bmp", {"ham.bmp"}}, {"run.1.BMP", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QTemporaryDir folder;
    for (const QString& name : c.existing) MakeFile(folder, name);
    QString name;
    const QStringList questions = pelvanor::testing_support::TypeIntoSaveDialog(folder.path(), c.typed, {}, [&] {
      name = pelvanor::ChooseSaveBaseName(nullptr, "Save pictures", "Bitmap files (*.bmp)", nullptr,
                                          QFileDialog::DontUseNativeDialog);
    });
    EXPECT_EQ(name, folder.filePath(c.typed));
    EXPECT_EQ(questions, QStringList());
  }
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
