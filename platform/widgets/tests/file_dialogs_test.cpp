// The folders the file dialogs start in, and a dialog that starts there (offscreen).
#include "platform/widgets/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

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

// "No" to the question whether to replace a file the dialog did not confirm brings the dialog back
// with the name typed and the type chosen; Cancel there leaves, another name or Yes saves. A name
// that leads to a folder is refused by name, without a question, and the dialog comes back so too.
TEST(FileDialogs, NoToTheReplaceQuestionReturnsToTheDialog) {
  const QString question = "\"page.png\" already exists.\nDo you want to replace it?";
  const QString refusal = "\"page.png\" leads to the folder \"pages\", not a file.\nChoose another name.";
  const struct {
    const char* row;
    bool linkToFolder;           // "page.png" is a link to a folder, else a file
    std::vector<QString> steps;  // per window: the name typed in the dialog ("" cancels it), or "Yes"/"No"/"OK"
    const char* written;         // empty: nothing
    QStringList said;            // the texts of the message boxes, in order
  } cases[] = {
      {"No, then cancelled", false, {"page", "No", ""}, "", {question}},
      {"No, then another name", false, {"page", "No", "other"}, "other.png", {question}},
      {"No, then the same name, Yes", false, {"page", "No", "page", "Yes"}, "page.png", {question, question}},
      {"a link to a folder, then another name", true, {"page", "OK", "other"}, "other.png", {refusal}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    QTemporaryDir folder;
    if (c.linkToFolder) {
      ASSERT_TRUE(QDir(folder.path()).mkdir("pages"));
      ASSERT_TRUE(QFile::link("pages", folder.filePath("page.png")));
    } else {
      MakeFile(folder, "page.png");
    }
    std::size_t step = 0;
    QStringList shown, asked, filters;
    QTimer windows;
    // Each window that opens gets the next step, once.
    QObject::connect(&windows, &QTimer::timeout, [&] {
      QWidget* window = QApplication::activeModalWidget();
      if (!window || window->property("answered").toBool() || step >= c.steps.size()) return;
      window->setProperty("answered", true);
      const QString& act = c.steps[step++];
      if (auto* box = qobject_cast<QMessageBox*>(window)) {
        asked << box->text();
        box->button(act == "Yes" ? QMessageBox::Yes : act == "OK" ? QMessageBox::Ok : QMessageBox::No)->click();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
        shown << QFileInfo(dialog->selectedFiles().value(0)).fileName();
        filters << dialog->selectedNameFilter();
        if (act.isEmpty()) {
          dialog->reject();
          return;
        }
        // The dialog takes a name into its name field only while the field has no focus.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        dialog->selectFile(folder.filePath(act));
        static_cast<QDialog*>(dialog)->accept();
      }
    });
    windows.start(10);
    QString filter = "PNG files (*.png)";
    const QString name = pelvanor::ChooseSaveFileName(nullptr, "Save", "Pictures (*.bmp);;PNG files (*.png)", &filter,
                                                      QFileDialog::DontUseNativeDialog);
    windows.stop();
    EXPECT_EQ(step, c.steps.size());
    EXPECT_EQ(name, *c.written ? folder.filePath(c.written) : QString());
    EXPECT_EQ(asked, c.said);
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[1], "page");  // the dialog after "No" or a refusal shows the name typed
    EXPECT_EQ(filters, QStringList(filters.size(), "PNG files (*.png)"));
  }
}

// "No" to the question a series asks about its files brings its dialog back with the name typed
// and the type chosen; the name taken then is the one the series asked about last.
TEST(FileDialogs, NoToTheQuestionOfASeriesReturnsToItsDialog) {
  QTemporaryDir folder;
  QStringList shown, filters, checked;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    shown << dialog->findChild<QLineEdit*>("fileNameEdit")->text();
    filters << dialog->selectedNameFilter();
    if (shown.size() == 1) {
      dialog->setDirectory(folder.path());
      dialog->selectNameFilter("Carotage file (*.crt)");
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("ham");
    }
    QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
  });
  user.start(10);
  QString filter;
  const QString name = pelvanor::ChooseSaveBaseName(
      nullptr, "Save project", "Bitmaps array (*.bmp);;Carotage file (*.crt)", &filter,
      QFileDialog::DontUseNativeDialog, [&](const QString& typed, const QString& type) {
        checked << QFileInfo(typed).fileName() + " " + type;
        return checked.size() == 2;  // No, then Yes
      });
  user.stop();
  EXPECT_EQ(name, folder.filePath("ham"));
  EXPECT_EQ(checked, QStringList(2, "ham Carotage file (*.crt)"));
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[1], "ham");
  EXPECT_EQ(filters[1], "Carotage file (*.crt)");
  EXPECT_EQ(filter, "Carotage file (*.crt)");
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
