#pragma once
// The main window `TpvMainForm`: menus, toolbar, status bar, split panes, the engine process and the
// program settings file.

#include "app/engine_control.h"
#include "app/project_binding.h"
#include "app/program_settings.h"
#include "app/recent_files.h"
#include "numerics/arrays.h"
#include "platform/ini_file.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class Thlpfrm;

// Where the window lives and how it talks to the user.
struct MainFormEnvironment {
  QString ProgramFolder;     // the program folder (absolute, symlink-free): engine, settings, exchange files
  QString ProgramPath;       // the program file; the settings file is named after it
  QString UserDataHome;      // where the file association is installed; empty: not installed
  QString CommandLineProject;  // the project named on the command line (opened by Timer1); may be empty
  std::function<void(const QString&)> ShowMessage;  // a message box; must not be empty
  EngineTimeouts Timeouts;
};

// TpvMainForm is the main window. Creating it does the start-up of the window (FormCreate): reads
// the settings file, builds the menus from the menu table, registers the file association, starts
// and probes the engine and shows the start-up messages. Closing asks FormCloseQuery; destroying it
// asks the engine to end (FormDestroy). Menu items whose handler another subsystem provides are
// present but disabled until SetHandler wires them. GUI thread only.
class TpvMainForm : public QMainWindow {
  Q_OBJECT
public:
  using Handler = std::function<void()>;

  explicit TpvMainForm(MainFormEnvironment environment, QWidget* parent = nullptr);
  ~TpvMainForm() override;

  // Settings file state ([common], [path]); written at close.
  ProgramSettings Settings;
  // The 100 texts of "Project information ".
  std::vector<std::string> ProjectInfoTexts;
  // The colour ramps of the data views, 101 colours each (TColor): white-yellow-red and
  // white-green-blue.
  pelvanor::arofintM PaletteWhiteYellowRed;
  pelvanor::arofintM PaletteWhiteGreenBlue;
  bool HasObservedData = false;
  bool HasCalculatedData = false;
  // The survey line the main views show: an index into the active field's line lists.
  int CurrentLine = 0;

  // Hooks of other subsystems. AskSaveProject: the question "Save changes to project?" when the
  // project holds work not saved, Yes saving; false when cancelled, which keeps the window open or
  // stops the command that would replace the project. AskSaveProjectDuringTask: the same question
  // shown without waiting for it (a task goes on meanwhile); answered gets the answer, kNo at once
  // when nothing is unsaved. SaveProject: the save of a Yes given during a task, run once the task
  // has returned; true when saved or nothing needed saving. OpenDataFile:
  // opens a project or data file (recent items and Timer1 are enabled only when set).
  // ReadResultFile: reads "resp64.bin" on an update line. ClearSensitivityCaches: empties the
  // sensitivity caches of both fields ("Restart library").
  std::function<bool()> AskSaveProject;
  std::function<void(std::function<void(SaveAnswer)> answered)> AskSaveProjectDuringTask;
  std::function<bool()> SaveProject;
  std::function<void(const QString&)> OpenDataFile;
  std::function<void()> ReadResultFile;
  std::function<void()> ClearSensitivityCaches;
  // Asks the running task to stop (the inversion's stop request); used when the window is closed
  // while a task runs.
  std::function<void()> RequestTaskStop;

  // Before a command replaces the project's data, mesh or model: AskSaveProject. False when the
  // user cancelled; the command then changes nothing.
  bool MayReplaceProject();

  // Wires the click (or, for a submenu, opening) handler of the menu item with that handler name
  // from the menu table, and enables the item. A name the table does not hold throws
  // std::logic_error: a misspelt handler fails when the window is wired, at start-up.
  void SetHandler(const std::string& handlerName, Handler handler);
  // Wires a click on the toolbar button of that object name to a command run by RunCommand
  // (named by the button's hint), with context owning the connection, and enables the button.
  void SetToolButtonHandler(const QString& name, QObject* context, Handler handler);

  // Runs a command of the menus or the toolbar. Whatever escapes it (std::bad_alloc included)
  // ends the command, not the program: the user is told which command stopped and why
  // (CommandFailureMessage) and the window stays open. Commands change the project only once
  // their work has succeeded, so a command stopped this way leaves it as it was.
  void RunCommand(const QString& commandName, const Handler& command);
  // Whether a command (with its task or dialogs) or a modal window holds the window now.
  bool Busy() const;

  // The program file; the settings file is named after it.
  const QString& ProgramPath() const { return env_.ProgramPath; }

  // Menu items and submenus by object name (nullptr when absent).
  QAction* MenuItem(const QString& name) const;
  QMenu* Submenu(const QString& name) const;
  // A menu item or toolbar button that must exist; an unknown name throws std::logic_error.
  QAction* RequiredMenuItem(const QString& name) const;
  QToolButton* ToolButton(const QString& name) const;

  // Status bar panels 0..7: 0 and 2 icons, 1 cursor, 3 hints, 4 tool text, 5 gauge, 6 misfit, 7 engine.
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;

  // Engine control: start, probe, run one task, end.
  EngineControl Engine;
  void StartEngine();
  int ProbeEngineAvx();
  bool RunEngineTask();
  void CloseEngineHandles();

  // Recent files: adds a project to the list (see RecentFiles::AddFile) and rebuilds the menu.
  void AddRecentFile(const QString& path);
  void RebuildRecentMenu();

  // Shows an item's hint in the "Help info" window (empty hints show nothing).
  void ShowMenuHint(QAction* item);
  // Brings the window to the front (restores it when minimised); nothing once the window has closed.
  void Activate();

  // Handlers of this window.
  void Restartlibrary1Click();
  void Showprogress1Click();
  void Colorscaleauto1Click();
  void Timer1Timer();
  // The open of a file named on a command line (this start's, Timer1, or a later start's): only a
  // project is opened (CommandLineOpenRefusal names any other file), through OpenDataFile with its
  // save question.
  void OpenFromCommandLine(const QString& path);
  void FileMenuOpens1Action(QAction* item);

  // Widgets.
  QMenuBar* MainMenu1;
  QMenu* Recent1;
  QToolBar* ToolBar1;
  // By object name: "SpeedButton1", "abcToolbarButton1", ... (read-only: an unknown name never
  // gives a null button).
  const std::map<QString, QToolButton*>& ToolButtons = toolButtons_;
  QComboBox* ComboBox1;
  QStatusBar* StatusBar1;
  QProgressBar* ProgressGauge;  // status panel 5
  QSplitter* abcBiSplit1;       // top and bottom rows
  QSplitter* abcBiSplit2;       // data map | 3D view
  QSplitter* abcBiSplit3;       // profile | model section
  QFrame* PseudoSection2d4;     // pane of the data map
  QFrame* Chart3;               // pane of the 3D view
  QFrame* Chart1;               // pane of the profile chart
  QFrame* TModelSection2d1;     // pane of the model section
  Thlpfrm* hlpfrm;
  QTimer* Timer1;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormCreate();
  bool FormCloseQuery();
  void AskSaveProjectBeforeClosingAfterTask();
  void CloseAsAnswered();
  void FormDestroy();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void BuildPanes();
  void ShowStartupMessages(int probe);

  MainFormEnvironment env_;
  IniFile ini_;
  RecentFiles FileMenuOpens1;
  std::map<QString, QToolButton*> toolButtons_;
  std::map<QString, QAction*> menuItems_;
  std::map<std::string, QAction*> itemsByHandler_;
  std::map<std::string, Handler> handlers_;
  std::vector<QLabel*> panels_;
  bool closed_ = false;
  int commandsRunning_ = 0;  // RunCommand calls not returned yet (a command's task or dialog runs)
  // Closing while a task runs: the save question is open; it was answered, and the window closes
  // (saving first for Yes) once the task has returned.
  bool saveQuestionOpen_ = false;
  bool closeAfterTask_ = false;
  bool saveBeforeClosing_ = false;
  bool saveQuestionAnswered_ = false;
};
