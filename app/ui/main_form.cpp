/*
 * Builds and runs the main window. The constructor creates the engine control, the menus from the
 * menu table, the toolbar, the status bar and the split panes, wires this window's own handlers
 * and then runs FormCreate, which reads the settings, starts and probes the engine and arms
 * Timer1. Menu, toolbar and recent-file commands run through RunCommand, which turns escaping
 * exceptions into a message and counts running commands for Busy. Handlers are looked up by name
 * when an item fires, so other subsystems may wire them after construction. A close requested
 * during an engine task is spread over FormCloseQuery, the answer callback, RunEngineTask and
 * CloseAsAnswered, which share the four close flags.
 */
#include "app/ui/main_form.h"

#include "app/command_failure.h"
#include "app/menu_hint.h"
#include "app/menu_table.h"
#include "app/project_opening.h"
#include "app/startup_messages.h"
#include "app/ui/help_form.h"
#include "app/ui/tracked_menu.h"
#include "numerics/palettes.h"
#include "platform/file_association.h"
#include "platform/widgets/elided_label.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// setAutoFillBackground is what makes Qt paint the palette's Window colour, so without it the
// white would not show. The 80 by 60 least size matters because the splitters do not let their
// children collapse.
QFrame* MakePane(const char* name) {
  auto* pane = new QFrame;
  pane->setObjectName(name);
  pane->setFrameShape(QFrame::StyledPanel);
  pane->setAutoFillBackground(true);
  QPalette palette = pane->palette();
  palette.setColor(QPalette::Window, Qt::white);
  pane->setPalette(palette);
  pane->setMinimumSize(80, 60);
  return pane;
}

// The toolbar: object name, text, hint, standard icon (or none).
struct ToolButtonEntry {
  const char* Name;
  const char* Text;
  const char* Hint;
  int Icon;  // QStyle::StandardPixmap, or -1
};

// Buttons appear in table order. Name is the key that ToolButton and SetToolButtonHandler look up,
// an empty Text makes an icon-only button, and Hint becomes the tooltip, which RunCommand later
// reports as the command's name.
constexpr ToolButtonEntry ToolButtonTable[] = {
    {"SpeedButton2", "Open", "Open data", QStyle::SP_DialogOpenButton},
    {"SpeedButton3", "Save", "Save data", QStyle::SP_DialogSaveButton},
    {"SpeedButton1", "Survey", "Create synthetic survey", -1},
    {"SpeedButton4", "Setup", "Program setup", -1},
    {"SpeedButton5", "Mag", "Magnetic mode", -1},
    {"SpeedButton7", "Grav", "Gravity mode", -1},
    {"SpeedButton6", "Forward", "Forward problem", -1},
    {"abcToolbarButton1", "Inversion", "Start inversion", -1},
    {"SpeedButton8", "Fast", "Fast transform", -1},
    {"SpeedButton9", "3D", "3D settings menu", -1},
    {"SpeedButton23", "", "Go to previous 2D section along current cut direction.", QStyle::SP_ArrowLeft},
    {"SpeedButton24", "", "Go to next 2D section along current cut direction.", QStyle::SP_ArrowRight},
    {"abcToolbarButton2", "Copy", "Copy 2D section model (current cut)", -1},
    {"abcToolbarButton3", "Paste", " Paste 2D model section(to active cut)\n[Right click] for options", -1},
    {"abcToolbarButton8", "ED", "Euler deconvolution", -1},
};

// Panel numbers are fixed: panels_ keeps one label per number, including a hidden label at
// GaugePanel, so SetPanelText numbers match the status bar order.
constexpr int PanelCount = 8;
constexpr int GaugePanel = 5;
// How wide each status panel is: an icon panel's fixed width, or the texts it must show whole while
// the window has room: a panel sized by its sample keeps that width (the cursor panel does not
// jump as the mouse moves); the others grow with their text from a least width, the hint and
// status panels taking the room left. A text that still does not fit ends in "…".
struct PanelSize {
  int FixedWidth;      // an icon panel; 0: a text panel
  const char* Sample;  // the widest text it always shows whole; nullptr: sized by its text
  int LeastWidth;      // the text panels sized by their text
  bool TakesRoomLeft;
};
// Indexed by panel number. The gauge entry is left empty because BuildStatusBar skips SizePanel
// for it, and only panels 3 and 7 expand, so they share whatever width the fixed and sample-sized
// panels leave.
constexpr PanelSize PanelSizes[PanelCount] = {
    {20, nullptr, 0, false},
    {0, "000000.0 0000000.0 -0000.0 - -0000.0", 0, false},  // cursor: UTM x, y and the value there
    {20, nullptr, 0, false},
    {0, nullptr, 120, true},  // hints
    {0, nullptr, 60, false},   // the section's tool
    {},                        // the gauge
    {0, nullptr, 60, false},   // misfit
    {0, nullptr, 200, true},   // the engine's status
};

}  // namespace

// Engine is declared before env_, so it is initialised first and reads the folder and timeouts
// from the parameter before env_ takes it by move. Its callbacks pump the event loop during a
// task, move the gauge, put status text in panel 7 and call ReadResultFile on an update line.
TpvMainForm::TpvMainForm(MainFormEnvironment environment, QWidget* parent)
    : QMainWindow(parent),
      Engine(environment.ProgramFolder.toStdString(),
             EngineCallbacks{[] { QCoreApplication::processEvents(); },
                             [this](int value) { ProgressGauge->setValue(value); },
                             [this](const std::string& text) { SetPanelText(7, Text(text)); },
                             [this] {
                               // ReadResultFile is a hook that another subsystem sets, so it may
                               // still be empty when the engine reports.
                               if (ReadResultFile) ReadResultFile();
                             }},
             environment.Timeouts),
      env_(std::move(environment)),
      ini_(SettingsFilePath(env_.ProgramPath.toStdString())),
      FileMenuOpens1(ini_, "", 5) {
  setObjectName("pvMainForm");
  setWindowTitle("Pelvanor");
  resize(1100, 720);
  hlpfrm = new Thlpfrm(this);
  Timer1 = new QTimer(this);
  // Single-shot: Timer1 fires once, a second after FormCreate starts it, and only from the running
  // event loop.
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TpvMainForm::Timer1Timer);
  // Order matters here. The menus must exist before SetHandler and FormCreate look items up by
  // name, the status bar before the start-up messages write panel 3, and the panes before
  // FormCreate sets the splitter sizes.
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  BuildPanes();
  // SetHandler throws std::logic_error for a name the menu table lacks, so a misspelt name here
  // makes construction fail.
  SetHandler("Restartlibrary1Click", [this] { Restartlibrary1Click(); });
  SetHandler("Showprogress1Click", [this] { Showprogress1Click(); });
  SetHandler("Colorscaleauto1Click", [this] { Colorscaleauto1Click(); });
  // Runs last, once every widget it touches exists.
  FormCreate();
}

TpvMainForm::~TpvMainForm() { FormDestroy(); }

void TpvMainForm::FormCreate() {
  // Only the server address is read before the engine starts; the full settings are read again
  // after the start-up messages and replace Settings as a whole.
  Settings.ServerAddress = ini_.ReadString("common", "server", Settings.ServerAddress);
  ProjectInfoTexts.assign(100, std::string());
  using pelvanor::MakeTColor;
  const pelvanor::TColor white = MakeTColor(255, 255, 255);
  pelvanor::MakePalette(100, {white, MakeTColor(255, 255, 0), MakeTColor(255, 0, 0)}, PaletteWhiteYellowRed);
  pelvanor::MakePalette(100, {white, MakeTColor(0, 255, 0), MakeTColor(0, 0, 255)}, PaletteWhiteGreenBlue);
  // These menus start disabled. RequiredMenuItem throws if the table has no such item, so a
  // renamed entry fails at start-up.
  for (const char* name : {"Buffer1", "Options1", "Operations1"}) RequiredMenuItem(name)->setEnabled(false);
  // An empty UserDataHome skips the file association entirely.
  if (!env_.UserDataHome.isEmpty())
    RegisterFileAssociation(env_.UserDataHome.toStdString(), env_.ProgramPath.toStdString(), "Pelvanor data");
  // Non-opaque resizing redraws the panes only when the handle is released. Qt scales the equal
  // sizes of 1000 to the room available, which gives two equal halves.
  for (QSplitter* split : {abcBiSplit1, abcBiSplit2, abcBiSplit3}) {
    split->setOpaqueResize(false);
    split->setSizes({1000, 1000});
  }
  StartEngine();
  // The engine is started before it is probed, and both happen before the messages, which report
  // on its file, probe result, running state and failure text.
  ShowStartupMessages(ProbeEngineAvx());
  if (const std::string unread = ini_.ReadError(); !unread.empty())
    env_.ShowMessage(Text(unread + "\nThe program starts with its default settings and leaves the settings file as it is."));
  Settings = ReadProgramSettings(ini_, Settings.MapApiKey);
  // The checkable items mirror the settings just read; FormCloseQuery copies them back before the
  // file is written.
  RequiredMenuItem("Showprogress1")->setChecked(Settings.ShowProgress);
  RequiredMenuItem("Colorscaleauto1")->setChecked(Settings.ColorScaleAuto);
  RebuildRecentMenu();
  Timer1->start(1000);
}

void TpvMainForm::ShowStartupMessages(int probe) {
  EngineStartReport report;
  report.EngineFileExists = Engine.EngineFileExists();
  report.ProbeResult = probe;
  report.EngineRunning = Engine.IsEngineRunning();
  report.StartFailure = Engine.StartFailure();
  report.EndDescription = Engine.EndDescription();
  report.FirstOutputLine = Engine.FirstOutputLine();
  std::vector<std::string> messages = StartupMessages(report);
  // The AVX hint comes before the hint text of panel 3, the others after it.
  bool avxHint = probe == 0 && !messages.empty();
  if (avxHint) env_.ShowMessage(Text(messages.front()));
  SetPanelText(3, RightClickHintText);
  for (size_t i = avxHint ? 1 : 0; i < messages.size(); ++i) env_.ShowMessage(Text(messages[i]));
}

bool TpvMainForm::FormCloseQuery() {
  // Close requests made while the question is open, or while waiting for the task to return, are
  // refused, so the question is not asked twice.
  if (saveQuestionOpen_ || closeAfterTask_) return false;  // asked already
  // A running task cannot be waited on from here, so the question is shown without waiting and
  // this close is refused for now.
  if (Engine.TaskRunning()) {
    AskSaveProjectBeforeClosingAfterTask();
    return false;
  }
  // saveQuestionAnswered_ is true only during the close() that CloseAsAnswered makes, so an answer
  // given during the task is not asked for again. With no AskSaveProject hook, nothing is asked.
  if (!saveQuestionAnswered_ && AskSaveProject && !AskSaveProject()) return false;
  Settings.ShowProgress = RequiredMenuItem("Showprogress1")->isChecked();
  Settings.ColorScaleAuto = RequiredMenuItem("Colorscaleauto1")->isChecked();
  // A failed write is reported but does not stop the close.
  if (std::string why; !WriteProgramSettings(ini_, Settings, why))
    env_.ShowMessage(Text(why + "\nThe settings of this session are not saved."));
  return true;
}

// The task's wait loop runs beneath every event of this window, so a question waited for here would
// hold the task until it is answered: the question is shown without waiting, and the task goes on.
// Cancel leaves both; Yes or No asks the task to stop, and the window closes once it has returned.
void TpvMainForm::AskSaveProjectBeforeClosingAfterTask() {
  saveQuestionOpen_ = true;
  // answered may run at once (with no hook, or when nothing is unsaved) or later from the open
  // question. Either way it first clears saveQuestionOpen_, so a later close can ask again after a
  // Cancel.
  const auto answered = [this](SaveAnswer answer) {
    saveQuestionOpen_ = false;
    if (answer == SaveAnswer::kCancel) return;
    saveBeforeClosing_ = answer == SaveAnswer::kYes;
    closeAfterTask_ = true;
    // RunEngineTask schedules CloseAsAnswered only when a task returns, so a task that ended
    // before the answer needs the close scheduled here, through the event loop rather than by a
    // direct call.
    if (!Engine.TaskRunning()) QTimer::singleShot(0, this, &TpvMainForm::CloseAsAnswered);  // it ended meanwhile
    else if (RequestTaskStop) RequestTaskStop();
  };
  // Without the hook the answer counts as No: the window closes without saving once the task
  // returns.
  if (AskSaveProjectDuringTask) AskSaveProjectDuringTask(answered);
  else answered(SaveAnswer::kNo);
}

// The task has returned after the save question was answered: a Yes saves first, and a save
// cancelled or failed keeps the window open. A further task of the same command is stopped and
// waited for too.
void TpvMainForm::CloseAsAnswered() {
  // Another task of the same command may have started meanwhile. It is asked to stop, and its
  // return in RunEngineTask schedules this method again.
  if (Engine.TaskRunning()) {
    if (RequestTaskStop) RequestTaskStop();
    return;
  }
  closeAfterTask_ = false;
  // std::exchange clears saveBeforeClosing_ as it reads it. If the save fails or is cancelled, the
  // window stays open with closeAfterTask_ already false, so a new close asks afresh.
  if (std::exchange(saveBeforeClosing_, false) && SaveProject && !SaveProject()) return;
  // Set only around close(), so FormCloseQuery skips AskSaveProject for this close, and reset
  // afterwards whether or not the close went through.
  saveQuestionAnswered_ = true;
  close();
  saveQuestionAnswered_ = false;
}

// With no hook there is nothing to ask, so replacing the project is allowed.
bool TpvMainForm::MayReplaceProject() { return !AskSaveProject || AskSaveProject(); }

void TpvMainForm::FormDestroy() {
  Engine.RequestEngineEnd();
  CloseEngineHandles();
}

void TpvMainForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  // closed_ keeps Activate from showing the window again, and the help window closes with it.
  closed_ = true;
  hlpfrm->close();
  event->accept();
}

void TpvMainForm::BuildMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  // On the menu bar itself, the filter catches right-button releases to show item hints.
  MainMenu1->installEventFilter(this);
  // Installed after the menu bar's own application filter, so it sees the keys first.
  qApp->installEventFilter(this);
  // parents[k] is the open submenu of level k. Resizing to an entry's level drops the deeper
  // menus, so back() is its parent; for example, a level-1 entry after a level-2 item leaves only
  // parents[0].
  std::vector<QMenu*> parents;  // the open menu of each level
  auto table = MainMenuTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const MenuEntry& e = table[i];
    parents.resize(static_cast<size_t>(e.Level));
    // An entry opens a submenu when the next entry is deeper. The recent-files menu is one too,
    // though the table gives it no children, because RebuildRecentMenu fills it at run time.
    bool opensSubmenu = (i + 1 < table.size() && table[i + 1].Level > e.Level) || e.Name == std::string(RecentMenuName);
    QAction* action;
    if (opensSubmenu) {
      auto* menu = new TrackedMenu(e.Caption, this);
      menu->setObjectName(e.Name);
      connect(menu, &TrackedMenu::HintRequested, this, &TpvMainForm::ShowMenuHint);
      // Level-0 submenus go on the menu bar.
      action = e.Level == 0 ? MainMenu1->addMenu(menu) : parents.back()->addMenu(menu);
      parents.push_back(menu);
      // A submenu's handler runs each time the submenu is about to show. It is looked up by name
      // only then, so wiring it after construction works, and a name not yet wired does nothing.
      if (*e.Handler) {
        connect(menu, &QMenu::aboutToShow, this, [this, name = std::string(e.Handler), caption = QString(e.Caption)] {
          if (handlers_.count(name)) RunCommand(caption, handlers_[name]);
        });
      }
    } else if (std::string(e.Caption) == "-") {
      action = parents.back()->addSeparator();
    } else {
      action = parents.back()->addAction(e.Caption);
      action->setCheckable(e.Flags & MenuCheck);
      action->setChecked(e.Flags & MenuChecked);
      action->setVisible(!(e.Flags & MenuHidden));
      TrackedMenu::SetKeepOpen(action, e.Flags & MenuKeepOpen);
      if (*e.Handler) {
        // Items with a handler stay disabled until SetHandler enables them through
        // itemsByHandler_; submenus are not disabled here.
        action->setEnabled(false);
        itemsByHandler_[e.Handler] = action;
        connect(action, &QAction::triggered, this, [this, name = std::string(e.Handler), caption = QString(e.Caption)] {
          if (handlers_.count(name)) RunCommand(caption, handlers_[name]);
        });
      }
    }
    action->setObjectName(e.Name);
    TrackedMenu::SetHint(action, e.Hint);
    // Every entry, separators included, can be found by its object name; a repeated name keeps the
    // last action.
    menuItems_[e.Name] = action;
  }
  Recent1 = Submenu(RecentMenuName);
}

void TpvMainForm::SetHandler(const std::string& handlerName, Handler handler) {
  // The check runs over the whole table, so submenu handlers are accepted too. They are not in
  // itemsByHandler_, so they need no enabling.
  const auto table = MainMenuTable();
  if (std::none_of(table.begin(), table.end(), [&](const MenuEntry& e) { return handlerName == e.Handler; }))
    throw std::logic_error("the menu table has no handler " + handlerName);
  // A second call for the same name replaces the handler. Connections read handlers_ at each
  // trigger, so the new handler takes effect at once.
  handlers_[handlerName] = std::move(handler);
  auto item = itemsByHandler_.find(handlerName);
  if (item != itemsByHandler_.end()) item->second->setEnabled(true);
}

void TpvMainForm::SetToolButtonHandler(const QString& name, QObject* context, Handler handler) {
  // ToolButton throws for an unknown name. Each call adds one more connection, so wiring a button
  // twice runs both handlers; a connection ends when its context is destroyed.
  QToolButton* button = ToolButton(name);
  button->setEnabled(true);
  connect(button, &QToolButton::clicked, context,
          [this, button, handler = std::move(handler)] { RunCommand(button->toolTip(), handler); });
}

void TpvMainForm::RunCommand(const QString& commandName, const Handler& command) {
  std::string failure;
  // The counter stays raised while the command runs, including any task or dialog inside it, so
  // Busy reports true meanwhile. Every exception is caught, so the decrement is always reached.
  ++commandsRunning_;
  try {
    command();
  } catch (const std::bad_alloc&) {
    failure = CommandFailureMessage(commandName.toStdString(), CommandFailure::OutOfMemory, "");
  } catch (const std::exception& e) {
    failure = CommandFailureMessage(commandName.toStdString(), CommandFailure::Error, e.what());
  } catch (...) {
    failure = CommandFailureMessage(commandName.toStdString(), CommandFailure::Unknown, "");
  }
  --commandsRunning_;
  if (!failure.empty()) env_.ShowMessage(Text(failure));
}

// A modal window counts as busy even when no command is running.
bool TpvMainForm::Busy() const { return commandsRunning_ > 0 || QApplication::activeModalWidget(); }

QAction* TpvMainForm::RequiredMenuItem(const QString& name) const {
  if (QAction* item = MenuItem(name)) return item;
  throw std::logic_error("the main menu has no item " + name.toStdString());
}

QToolButton* TpvMainForm::ToolButton(const QString& name) const {
  const auto it = toolButtons_.find(name);
  if (it == toolButtons_.end()) throw std::logic_error("the toolbar has no button " + name.toStdString());
  return it->second;
}

QAction* TpvMainForm::MenuItem(const QString& name) const {
  auto it = menuItems_.find(name);
  return it == menuItems_.end() ? nullptr : it->second;
}

QMenu* TpvMainForm::Submenu(const QString& name) const {
  QAction* item = MenuItem(name);
  return item ? item->menu() : nullptr;
}

void TpvMainForm::BuildToolBar() {
  ToolBar1 = addToolBar("ToolBar1");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (const ToolButtonEntry& b : ToolButtonTable) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(b.Name);
    button->setText(b.Text);
    button->setToolTip(b.Hint);
    // Entries with empty text, such as the section arrows, become icon-only buttons.
    button->setToolButtonStyle(*b.Text ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    if (b.Icon >= 0) button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(b.Icon)));
    button->setEnabled(false);  // their commands are wired by the subsystems that own them
    ToolBar1->addWidget(button);
    toolButtons_[b.Name] = button;
  }
  // Mag and Grav can stay pressed, and Mag starts pressed.
  ToolButton("SpeedButton5")->setCheckable(true);
  ToolButton("SpeedButton7")->setCheckable(true);
  ToolButton("SpeedButton5")->setChecked(true);
  ComboBox1 = new QComboBox(ToolBar1);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setToolTip("Choose active profile line");
  ComboBox1->setMinimumContentsLength(12);
  ComboBox1->setEnabled(false);
  ToolBar1->addWidget(ComboBox1);
}

namespace {

void SizePanel(ElidedLabel& panel, const PanelSize& size) {
  if (size.FixedWidth > 0) {
    panel.setFixedWidth(size.FixedWidth);
  } else if (size.Sample) {
    // frame is the label's border: its full width minus its contents width. One 'x' advance is
    // added as the indent for both sides together. A sample 250 px wide, with a 2 px frame and a 7
    // px 'x', gives a fixed width of 259 px.
    const int frame = panel.width() - panel.contentsRect().width();
    const int indent = panel.fontMetrics().horizontalAdvance(QLatin1Char('x'));  // both sides
    panel.setFixedWidth(panel.fontMetrics().horizontalAdvance(QString::fromLatin1(size.Sample)) + frame + indent);
  } else {
    // Text panels grow from their least width; only those marked TakesRoomLeft expand into the
    // room left over.
    panel.setMinimumWidth(size.LeastWidth);
    panel.setSizePolicy(size.TakesRoomLeft ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
}

}  // namespace

void TpvMainForm::BuildStatusBar() {
  StatusBar1 = statusBar();
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  auto* row = new QWidget(StatusBar1);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(3);
  for (int i = 0; i < PanelCount; ++i) {
    auto* panel = new ElidedLabel(row);
    panel->setObjectName(QString("StatusPanel%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // The gauge's label is stored too, but hidden. panels_ thus stays indexed by panel number, and
    // SetPanelText(5) changes only a label that is never seen.
    panels_.push_back(panel);
    if (i == GaugePanel) {
      ProgressGauge = new QProgressBar(row);
      ProgressGauge->setObjectName("ProgressGauge");
      ProgressGauge->setRange(0, 100);
      ProgressGauge->setValue(0);
      ProgressGauge->setFixedWidth(110);
      layout->addWidget(ProgressGauge);
      panel->hide();  // panel 5 shows the gauge
      continue;
    }
    SizePanel(*panel, PanelSizes[i]);
    layout->addWidget(panel);
  }
  panels_[1]->setToolTip("Cursor coordinates");
  // Stretch 1 lets the row fill the width of the status bar.
  StatusBar1->addWidget(row, 1);
}

void TpvMainForm::BuildPanes() {
  PseudoSection2d4 = MakePane("PseudoSection2d4");
  Chart3 = MakePane("Chart3");
  Chart1 = MakePane("Chart1");
  TModelSection2d1 = MakePane("TModelSection2d1");
  // The top row puts the data map beside the 3D view, the bottom row puts the profile chart beside
  // the model section, and abcBiSplit1 stacks the two rows.
  abcBiSplit2 = new QSplitter(Qt::Horizontal);
  abcBiSplit2->setObjectName("abcBiSplit2");
  abcBiSplit2->addWidget(PseudoSection2d4);
  abcBiSplit2->addWidget(Chart3);
  abcBiSplit3 = new QSplitter(Qt::Horizontal);
  abcBiSplit3->setObjectName("abcBiSplit3");
  abcBiSplit3->addWidget(Chart1);
  abcBiSplit3->addWidget(TModelSection2d1);
  abcBiSplit1 = new QSplitter(Qt::Vertical);
  abcBiSplit1->setObjectName("abcBiSplit1");
  abcBiSplit1->addWidget(abcBiSplit2);
  abcBiSplit1->addWidget(abcBiSplit3);
  for (QSplitter* split : {abcBiSplit1, abcBiSplit2, abcBiSplit3}) {
    split->setStretchFactor(0, 1);  // equal factors keep the proportions when the window is resized
    split->setStretchFactor(1, 1);
    // Since children cannot collapse, each pane keeps at least its 80 by 60 least size.
    split->setChildrenCollapsible(false);
  }
  setCentralWidget(abcBiSplit1);
}

void TpvMainForm::SetPanelText(int panel, const QString& text) {
  // Panel numbers outside 0..7 are ignored.
  if (panel >= 0 && panel < PanelCount) panels_[static_cast<size_t>(panel)]->setText(text);
}

QString TpvMainForm::PanelText(int panel) const {
  return panel >= 0 && panel < PanelCount ? panels_[static_cast<size_t>(panel)]->text() : QString();
}

void TpvMainForm::StartEngine() { Engine.StartEngine(); }

int TpvMainForm::ProbeEngineAvx() { return Engine.ProbeEngineAvx(); }

bool TpvMainForm::RunEngineTask() {
  // The engine continues the gauge from where it stands now.
  Engine.SetGaugePosition(ProgressGauge->value());
  const bool handed = Engine.RunEngineTask();
  // A pending close is scheduled on the event loop rather than called here, so it runs after the
  // current call chain has returned.
  if (closeAfterTask_) QTimer::singleShot(0, this, &TpvMainForm::CloseAsAnswered);
  return handed;
}

void TpvMainForm::CloseEngineHandles() { Engine.CloseEngineHandles(); }

void TpvMainForm::Restartlibrary1Click() {
  // The sensitivity caches are emptied after the restart, and only when the hook is set.
  StartEngine();
  if (ClearSensitivityCaches) ClearSensitivityCaches();
}

void TpvMainForm::Showprogress1Click() { Settings.ShowProgress = RequiredMenuItem("Showprogress1")->isChecked(); }

void TpvMainForm::Colorscaleauto1Click() {
  Settings.ColorScaleAuto = RequiredMenuItem("Colorscaleauto1")->isChecked();
}

// Fires once, a second after start-up; an empty command-line project does nothing.
void TpvMainForm::Timer1Timer() { OpenFromCommandLine(env_.CommandLineProject); }

void TpvMainForm::OpenFromCommandLine(const QString& path) {
  if (path.isEmpty() || !OpenDataFile) return;
  // Only a project (a ".pvn" or ".pvnz" name, or a file holding one) is opened from the command line;
  // any other file is named and left.
  const std::string refusal = CommandLineOpenRefusal(path.toStdString());
  // The open goes through RunCommand, so a failure is reported as the "Open" command.
  if (refusal.empty()) RunCommand("Open", [this, path] { OpenDataFile(path); });
  else env_.ShowMessage(Text(refusal));
}

void TpvMainForm::AddRecentFile(const QString& path) {
  FileMenuOpens1.AddFile(path.toStdString());
  RebuildRecentMenu();
}

void TpvMainForm::RebuildRecentMenu() {
  Recent1->clear();
  for (const std::string& path : FileMenuOpens1.ExistingEntries()) {
    QString file = Text(path);
    // "&" is doubled so Qt shows it literally instead of as a shortcut marker; "a&b.pvn" displays
    // as "a&b.pvn". The unaltered path is kept in the action's data for opening.
    QAction* item = Recent1->addAction(QString(file).replace("&", "&&"));  // the caption shows the path as it is
    item->setData(file);
    // Enabling follows whether OpenDataFile was set at rebuild time, so a hook set later takes
    // effect at the next rebuild.
    item->setEnabled(static_cast<bool>(OpenDataFile));
    connect(item, &QAction::triggered, this,
            [this, item] { RunCommand("Open", [this, item] { FileMenuOpens1Action(item); }); });
  }
}

void TpvMainForm::FileMenuOpens1Action(QAction* item) {
  if (OpenDataFile) OpenDataFile(item->data().toString());
}

void TpvMainForm::ShowMenuHint(QAction* item) {
  QString hint = TrackedMenu::Hint(item);
  if (hint.isEmpty()) return;
  hlpfrm->ShowHint(Text(NormalizeHint(hint.toStdString())));
}

void TpvMainForm::Activate() {
  if (closed_) return;  // a late request from another start must not bring a closed window back
  // showNormal restores a minimised window before it is raised.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool TpvMainForm::eventFilter(QObject* watched, QEvent* event) {
  // The keyboard never opens the menu bar: Alt alone and F10 are swallowed for this window.
  auto type = event->type();
  // Installed on the application, the filter sees key events of every object. Only keys whose
  // widget belongs to this window are swallowed, ShortcutOverride included, so other windows keep
  // Alt and F10.
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    bool menuKey = key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr || key->key() == Qt::Key_F10;
    if (menuKey && widget && widget->window() == this) return true;
  }
  // A right-button release on the menu bar shows the hint of the item under the cursor and is
  // consumed even over empty space; other buttons reach the menu bar as usual.
  if (watched == MainMenu1 && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      if (QAction* item = MainMenu1->actionAt(mouse->position().toPoint())) ShowMenuHint(item);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
