#include "app/menu_table.h"
#include "app/ui/help_form.h"
#include "app/ui/main_form.h"
#include "app/ui/tracked_menu.h"
#include "platform/process_scan.h"
#include "platform/widgets/elided_label.h"
#include "../../platform/tests/spin_until.h"
#include "../../platform/tests/temp_folder.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

std::string Content(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A main window on a fresh program folder; the engine file is the stand-in engine unless none.
class MainFormTest : public ::testing::Test {
protected:
  // engineFile: the engine file copied into the program folder; empty for none.
  std::unique_ptr<TpvMainForm> MakeForm(const std::string& engineFile = FAKE_ENGINE) {
    if (!engineFile.empty() && !std::filesystem::exists(folder.Path() / "pelvanor64"))
      std::filesystem::copy_file(engineFile, folder.Path() / "pelvanor64");
    ::setenv("FAKE_ENGINE_MODE", "normal", 1);
    MainFormEnvironment env;
    env.ProgramFolder = QString::fromStdString(folder.Path().string());
    env.ProgramPath = QString::fromStdString(folder.File("Pelvanor"));
    env.UserDataHome = QString::fromStdString(dataHome.Path().string());
    env.ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };
    return std::make_unique<TpvMainForm>(env);
  }
  void TearDown() override { TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500); }

  TempFolder folder, dataHome;
  std::vector<std::string> messages;
};

// Opens the submenus along the path of object names and returns the last one, shown.
QMenu* OpenMenuPath(TpvMainForm& form, std::initializer_list<const char*> names) {
  QMenu* menu = nullptr;
  for (const char* name : names) {
    menu = form.Submenu(name);
    menu->popup(QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
  }
  return menu;
}

}  // namespace

TEST_F(MainFormTest, NoSettingsFileGivesDefaultsAndClosingWritesTheKeys) {
  auto form = MakeForm();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(form->PanelText(3), "Use right click on mainmenu for hints");
  EXPECT_EQ(form->Settings.ServerAddress, "https://www.pelvanor.com");
  EXPECT_EQ(form->Settings.MapApiKey, "");
  EXPECT_TRUE(form->MenuItem("Showprogress1")->isChecked());
  EXPECT_TRUE(form->MenuItem("Colorscaleauto1")->isChecked());
  EXPECT_EQ(form->ProjectInfoTexts.size(), 100u);
  // The two colour ramps (TColor 0x00BBGGRR): white, then yellow or green halfway, then red or blue.
  ASSERT_EQ(form->PaletteWhiteYellowRed.size(), 101u);
  ASSERT_EQ(form->PaletteWhiteGreenBlue.size(), 101u);
  EXPECT_EQ(form->PaletteWhiteYellowRed[0], 0xFFFFFF);
  EXPECT_EQ(form->PaletteWhiteYellowRed[50], 0x00FFFF);
  EXPECT_EQ(form->PaletteWhiteYellowRed[100], 0x0000FF);
  EXPECT_EQ(form->PaletteWhiteGreenBlue[50], 0x00FF00);
  EXPECT_EQ(form->PaletteWhiteGreenBlue[100], 0xFF0000);

  form->MenuItem("Showprogress1")->trigger();
  EXPECT_FALSE(form->Settings.ShowProgress);
  EXPECT_TRUE(form->close());
  const std::string ini = Content(folder.File("Pelvanor.in"));
  EXPECT_NE(ini.find("[common]\nShowprogress=0\nColorscaleauto=1\nserver=https://www.pelvanor.com\napikey=\n"),
            std::string::npos)
      << ini;
  EXPECT_NE(ini.find("[path]\nvoxler=\nsurfer=\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[FileOpen]\n1=\n2=\n3=\n4=\n5=\n"), std::string::npos) << ini;
}

TEST_F(MainFormTest, ALateActivationDoesNotBringAClosedWindowBack) {
  auto form = MakeForm();
  form->show();
  form->Activate();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->close());
  form->Activate();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, CancelInTheSaveQuestionKeepsTheWindowAndTheSettingsFile) {
  auto form = MakeForm();
  const std::string before = Content(folder.File("Pelvanor.in"));
  form->AskSaveProject = [] { return false; };
  form->show();
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Content(folder.File("Pelvanor.in")), before);
}

TEST_F(MainFormTest, SettingsAreReadAtStart) {
  std::ofstream(folder.File("Pelvanor.in")) << "[Common]\nShowProgress=0\nSERVER=https://b.example\napikey=K\n[path]\nsurfer=/opt/s\n";
  auto form = MakeForm();
  EXPECT_FALSE(form->MenuItem("Showprogress1")->isChecked());
  EXPECT_TRUE(form->MenuItem("Colorscaleauto1")->isChecked());
  EXPECT_EQ(form->Settings.ServerAddress, "https://b.example");
  EXPECT_EQ(form->Settings.MapApiKey, "K");
  EXPECT_EQ(form->Settings.SurferPath, "/opt/s");
}

TEST_F(MainFormTest, MissingEngineIsReportedAndTheWindowStillOpens) {
  auto form = MakeForm("");
  EXPECT_EQ(messages, std::vector<std::string>{"pelvanor64 not found"});
  EXPECT_EQ(form->PanelText(3), "Use right click on mainmenu for hints");
}

TEST_F(MainFormTest, EngineRunsAndClosingAsksItToEnd) {
  auto form = MakeForm();
  const std::string engine = folder.File("pelvanor64");
  ASSERT_EQ(FindProcessesByExecutable(engine).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dataHome.Path() / "applications/pelvanor.desktop"));
  EXPECT_TRUE(form->close());
  form.reset();
  bool ended = SpinUntil([&] { return !IsProcessRunning(engine); });
  EXPECT_TRUE(ended);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "term.bin"));  // the engine took it
}

TEST_F(MainFormTest, MenusFromTheTable) {
  auto form = MakeForm();
  for (const char* name : {"Buffer1", "Options1", "Operations1"}) EXPECT_FALSE(form->MenuItem(name)->isEnabled()) << name;
  EXPECT_TRUE(form->MenuItem("File1")->isEnabled());
  EXPECT_TRUE(form->MenuItem("Restartlibrary1")->isEnabled());
  EXPECT_FALSE(form->MenuItem("Openfile1")->isEnabled());  // wired by the project files
  EXPECT_EQ(form->MenuItem("BouguerFreeAir1")->text(), "Bouguer&&Free Air");
  EXPECT_FALSE(form->MenuItem("normed1")->isVisible());
  EXPECT_TRUE(form->MenuItem("normed1")->isChecked());
  EXPECT_TRUE(TrackedMenu::KeepsOpen(form->MenuItem("L11")));
  EXPECT_FALSE(TrackedMenu::KeepsOpen(form->MenuItem("Pucsingfactor1")));
  int calls = 0;
  form->SetHandler("Openfile1Click", [&] { ++calls; });
  EXPECT_TRUE(form->MenuItem("Openfile1")->isEnabled());
  form->MenuItem("Openfile1")->trigger();
  EXPECT_EQ(calls, 1);
  int opened = 0;
  form->SetHandler("Norm1Click", [&] { ++opened; });
  OpenMenuPath(*form, {"Norm1"});
  EXPECT_EQ(opened, 1);
}

// A settings file that cannot be read is named at start; the program runs on its defaults, leaves
// the file alone and says at the end that the session's settings are not saved.
TEST_F(MainFormTest, AnUnreadableSettingsFileIsNamedAtStartAndLeftAsItIs) {
  const std::string settings = folder.File("Pelvanor.in");
  std::filesystem::create_directory(settings);
  auto form = MakeForm();
  const std::string unread = "Cannot open " + settings + ": not a regular file";
  EXPECT_EQ(messages, std::vector<std::string>{unread + "\nThe program starts with its default settings and leaves the "
                                               "settings file as it is."});
  EXPECT_TRUE(form->MenuItem("Showprogress1")->isChecked());
  form->close();
  EXPECT_TRUE(std::filesystem::is_directory(settings));
  EXPECT_EQ(messages.back(), unread + "\nThe settings of this session are not saved.");
}

// Whatever a command throws ends that command with a message naming it; the window stays and
// runs the next command.
TEST_F(MainFormTest, ACommandThatThrowsEndsWithItsNameAndTheWindowRunsOn) {
  auto form = MakeForm();
  form->show();
  const struct {
    const char* name;
    std::function<void()> command;
    std::string message;
  } cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); },
       "\"Open file\" stopped: there was not enough memory to complete it."},
      {"an error", [] { throw std::runtime_error("the table has no rows"); },
       "\"Open file\" stopped: the table has no rows."},
      {"anything else", [] { throw 42; }, "\"Open file\" stopped on an unexpected error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    form->SetHandler("Openfile1Click", c.command);
    form->MenuItem("Openfile1")->trigger();
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
  }
  // A caption's "&&" shows as "&"; a toolbar button is named by its hint.
  messages.clear();
  form->SetHandler("BouguerFreeAir1Click", [] { throw std::bad_alloc(); });
  form->MenuItem("BouguerFreeAir1")->trigger();
  int saves = 0;
  form->SetToolButtonHandler("SpeedButton3", form.get(), [&] {
    if (++saves == 1) throw std::bad_alloc();
  });
  form->ToolButton("SpeedButton3")->click();
  EXPECT_EQ(messages,
            (std::vector<std::string>{"\"Bouguer&Free Air\" stopped: there was not enough memory to complete it.",
                                      "\"Save data\" stopped: there was not enough memory to complete it."}));
  form->ToolButton("SpeedButton3")->click();
  EXPECT_EQ(saves, 2);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, KeepOpenItemsStayOpenOtherItemsClose) {
  auto form = MakeForm();
  int l1 = 0, pushing = 0;
  form->SetHandler("L11Click", [&] { ++l1; });
  form->SetHandler("Pucsingfactor1Click", [&] { ++pushing; });
  QMenu* norm = OpenMenuPath(*form, {"Norm1"});
  QAction* item = form->MenuItem("L11");
  QTest::mouseClick(norm, Qt::LeftButton, {}, norm->actionGeometry(item).center());
  EXPECT_EQ(l1, 1);
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(norm->isVisible());
  norm->setActiveAction(item);
  QTest::keyClick(norm, Qt::Key_Return);
  EXPECT_EQ(l1, 2);
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(norm->isVisible());

  // A double click (press, release, double click, release) runs the item once.
  QPoint at = norm->actionGeometry(item).center();
  QPointF global = norm->mapToGlobal(QPointF(at));
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                    QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(norm, &event);
  }
  EXPECT_EQ(l1, 3);
  EXPECT_TRUE(norm->isVisible());

  QMenu* cross = OpenMenuPath(*form, {"Crossgradient1"});
  QAction* plain = form->MenuItem("Pucsingfactor1");
  QTest::mouseClick(cross, Qt::LeftButton, {}, cross->actionGeometry(plain).center());
  EXPECT_EQ(pushing, 1);
  EXPECT_FALSE(cross->isVisible());
}

TEST_F(MainFormTest, RightClickShowsTheNormalisedHint) {
  auto form = MakeForm();
  form->show();
  QMenu* file = OpenMenuPath(*form, {"File1"});
  QAction* restart = form->MenuItem("Restartlibrary1");
  QTest::mouseClick(file, Qt::RightButton, {}, file->actionGeometry(restart).center());
  EXPECT_TRUE(form->hlpfrm->isVisible());
  EXPECT_EQ(form->hlpfrm->RichEdit1->toPlainText(),
            "Restart calculation library. Sensitivity matrices will be calculated again with the next task.");
  EXPECT_TRUE(file->isVisible());  // a right click runs nothing and closes nothing

  QAction* noHint = form->MenuItem("Printpreview1");
  QTest::mouseClick(file, Qt::RightButton, {}, file->actionGeometry(noHint).center());
  EXPECT_EQ(form->hlpfrm->RichEdit1->toPlainText().left(7), "Restart");

  QMenu* operations = OpenMenuPath(*form, {"Operations1"});  // disabled items show their hints too
  QAction* user = form->MenuItem("Subtractuserfield1");
  QTest::mouseClick(operations, Qt::RightButton, {}, operations->actionGeometry(user).center());
  EXPECT_EQ(form->hlpfrm->RichEdit1->toPlainText(), "Subtract user defined value from all lines data values");
}

TEST_F(MainFormTest, RecentFilesMenu) {
  auto form = MakeForm();
  std::vector<QString> opened;
  form->OpenDataFile = [&](const QString& path) { opened.push_back(path); };
  std::vector<std::string> files;
  for (int i = 1; i <= 6; ++i) {
    std::string name(1, 'p');
    name += std::to_string(i);
    name += i == 6 ? " & co.pvn" : ".pvn";
    files.push_back(folder.File(name));
    std::ofstream(files.back()) << "x";
    form->AddRecentFile(QString::fromStdString(files.back()));
  }
  form->AddRecentFile(QString::fromStdString(folder.File("missing.pvn")));
  auto items = form->Recent1->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0]->data().toString().toStdString(), files[5]);
  EXPECT_EQ(items[4]->data().toString().toStdString(), files[1]);
  EXPECT_TRUE(items[0]->text().contains("&& co.pvn"));
  items[0]->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toStdString(), files[5]);
}

// The engine program itself: it starts, reports its vector-instruction verdict, answers a task
// through the pipe and ends on the close of the window.
TEST_F(MainFormTest, WithTheEngine) {
  auto form = MakeForm(PELVANOR_BIN_DIR "/pelvanor64");
  const std::string engine = folder.File("pelvanor64");
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(FindProcessesByExecutable(engine).size(), 1u);

  std::ofstream(folder.File("calc64.bi1")) << "not a task";
  ASSERT_TRUE(form->RunEngineTask());
  EXPECT_EQ(form->PanelText(7).toStdString(),
            "Error in task file: size is not a whole number of records: " + folder.File("calc64.bin"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "calc64.bin"));
  EXPECT_EQ(FindProcessesByExecutable(engine).size(), 1u);

  EXPECT_TRUE(form->close());
  form.reset();
  EXPECT_TRUE(SpinUntil([&] { return !IsProcessRunning(engine); }));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "term.bin"));
}

TEST_F(MainFormTest, KeyboardDoesNotOpenTheMenuBar) {
  auto form = MakeForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  for (auto key : {Qt::Key_Alt, Qt::Key_F10}) {
    QTest::keyClick(form.get(), key);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->MainMenu1->activeAction(), nullptr) << key;
  }
  QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->Submenu("File1")->isVisible());
}

// Every handler name of the menu table reaches its item: wiring it enables an item and a click
// runs it; a submenu (enabled once data are loaded) runs it when it opens. Names the table does
// not hold fail loudly.
TEST_F(MainFormTest, EveryHandlerNameOfTheMenuTableResolvesAndUnknownNamesThrow) {
  auto form = MakeForm();
  for (const MenuEntry& e : MainMenuTable()) {
    if (!*e.Handler) continue;
    SCOPED_TRACE(e.Handler);
    int runs = 0;
    form->SetHandler(e.Handler, [&runs] { ++runs; });
    QAction* item = form->MenuItem(e.Name);
    ASSERT_NE(item, nullptr);
    if (QMenu* menu = item->menu()) {
      emit menu->aboutToShow();
    } else {
      EXPECT_TRUE(item->isEnabled());
      item->trigger();
    }
    EXPECT_EQ(runs, 1);
  }
  EXPECT_THROW(form->SetHandler("Openfile2Click", [] {}), std::logic_error);
  EXPECT_THROW(form->ToolButton("SpeedButton99"), std::logic_error);
  EXPECT_THROW(form->RequiredMenuItem("Nosuchitem1"), std::logic_error);
  for (const auto& [name, button] : form->ToolButtons) EXPECT_EQ(form->ToolButton(name), button);
}

// Ticking "Joint inversion" leaves its menu open; the next click, on the "Inversion" button, closes
// the menu and also presses the button: the first click after a menu that stayed open is not lost.
TEST_F(MainFormTest, TheClickThatClosesAMenuLeftOpenReachesTheButtonUnderIt) {
  auto form = MakeForm();
  form->move(0, 0);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  int joint = 0, runs = 0;
  form->SetHandler("Jointinv1Click", [&] { ++joint; });
  QToolButton* inversion = form->ToolButton("abcToolbarButton1");
  inversion->setEnabled(true);
  QObject::connect(inversion, &QToolButton::clicked, [&] { ++runs; });
  QMenu* cross = form->Submenu("Crossgradient1");
  const QPoint buttonCentre = inversion->mapToGlobal(inversion->rect().center());
  cross->popup(buttonCentre + QPoint(0, 120));  // below the toolbar, clear of the button
  ASSERT_TRUE(QTest::qWaitForWindowExposed(cross));
  QTest::mouseClick(cross, Qt::LeftButton, {}, cross->actionGeometry(form->MenuItem("Jointinv1")).center());
  EXPECT_EQ(joint, 1);
  ASSERT_TRUE(cross->isVisible());
  ASSERT_FALSE(cross->geometry().contains(buttonCentre));
  // The press outside the open menu goes to the menu first, as the window system delivers it.
  const QPoint outside = cross->mapFromGlobal(buttonCentre);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(outside), QPointF(buttonCentre), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(cross, &press);
  EXPECT_FALSE(cross->isVisible());
  EXPECT_TRUE(SpinUntil([&] { return runs == 1; }));
}

// The status texts the program shows: whole at the window's first size while it runs a task; at a
// smaller size, or beside more texts, they end in "…" (whole in the tooltip) and are never cut at a
// panel's edge.
TEST_F(MainFormTest, StatusTextsShowWholeOrEndInAnEllipsis) {
  auto form = MakeForm("");
  std::map<int, QString> texts = {
      {1, "643329.1 5551861.1 0.0973 - 0.0100"},  // the cursor over a map in UTM metres
      {3, "Use right click on mainmenu for hints"},
      {6, "0.06"},
      {7, "Layer calculation, wait till calculation complete "},
  };
  const auto show = [&form, &texts] {
    for (const auto& [panel, text] : texts) form->SetPanelText(panel, text);
    QApplication::processEvents();
  };
  const auto shown = [&form](int panel) {
    return form->findChild<ElidedLabel*>(QString("StatusPanel%1").arg(panel))->ShownText();
  };
  show();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_EQ(form->width(), 1100);
  for (const auto& [panel, text] : texts) EXPECT_EQ(shown(panel).toStdString(), text.toStdString()) << panel;

  texts[3] = "Picture placed without topography: its corners have equal heights";
  texts[4] = "Free-form selection";
  texts[6] = "Error is 12.35%";
  for (int width : {1100, 760}) {
    SCOPED_TRACE(width);
    form->resize(width, 600);
    show();
    EXPECT_EQ(form->width(), width);  // no text holds the window wide
    EXPECT_EQ(shown(1), texts[1]);    // the cursor panel keeps its width
    for (const auto& [panel, text] : texts) {
      const QString s = shown(panel);
      EXPECT_TRUE(s == text || (s.endsWith(QChar(0x2026)) && text.startsWith(s.chopped(1)))) << panel;
    }
  }
}
