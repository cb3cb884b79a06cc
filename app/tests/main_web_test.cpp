// The Help menu's web services against a server on 127.0.0.1 started by each test.
#include "app/calendar_day.h"
#include "app/developer_messages.h"
#include "app/ui/main_form.h"
#include "app/ui/main_web.h"
#include "app/ui/message_form.h"
#include "platform/ini_file.h"
#include "platform/process_scan.h"
#include "../../platform/tests/local_web_server.h"
#include "../../platform/tests/spin_until.h"
#include "../../platform/tests/temp_folder.h"
#include "local_noon.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sets the file's modification time to the given moment by converting time_t to a system_clock
// time point and then to the filesystem clock with from_sys; the update test uses it to give the
// program file a known build day.
void SetModified(const std::string& path, std::time_t moment) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(moment)));
}

// The value of a "name=value" field of a request line.
std::string Field(const std::vector<std::string>& request, const std::string& name) {
  // Matches by prefix: rfind with position 0 only finds name followed by "=" at the start of a
  // field, so Field({"chat_id=-1"}, "chat_id") gives "-1"; a missing field gives "(none)", which
  // shows up in a failed comparison.
  for (const std::string& f : request)
    if (f.rfind(name + "=", 0) == 0) return f.substr(name.size() + 1);
  return "(none)";
}

// A main window on a fresh program folder whose server is the local one, with its web services.
class MainWebTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The fake engine is copied under the engine's file name, and a "Pelvanor" file is written so
    // that the program path exists and has a modification time for the update check.
    std::filesystem::copy_file(FAKE_ENGINE, folder.Path() / "pelvanor64");
    std::ofstream(folder.File("Pelvanor")) << "program";
    ::setenv("FAKE_ENGINE_MODE", "normal", 1);
    // Written before MakeForm, so a form made afterwards can take the local server from the ini
    // file.
    ini.WriteString("common", "server", server.Url(""));
  }
  void TearDown() override {
    // web is only cleared, not deleted, before the form goes; leftover engine processes started
    // from the folder are then ended while the temporary folder still exists, because members are
    // destroyed only after TearDown.
    web = nullptr;
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }

  void MakeForm() {
    // Every hook that would open a dialog or a browser is replaced: messages and questions are
    // recorded, each question is answered yes, and opened links are recorded. Tests write the ini
    // file before calling this.
    MainFormEnvironment env;
    env.ProgramFolder = QString::fromStdString(folder.Path().string());
    env.ProgramPath = QString::fromStdString(folder.File("Pelvanor"));
    env.ShowMessage = [](const QString&) {};
    form = std::make_unique<TpvMainForm>(env);
    web = new TpvMainWeb(*form);
    web->ShowMessage = [this](const QString& text) { messages.push_back(text.toStdString()); };
    web->Confirm = [this](const QString& question) {
      questions.push_back(question.toStdString());
      return true;
    };
    web->OpenUrl = [this](const QString& url) { opened.push_back(url.toStdString()); };
    web->TotalTimeoutMs = 10000;
  }

  // Waits up to 20 seconds for every request of the web services to finish and returns false on a
  // timeout, which callers turn into a fatal assertion.
  bool Settle() { return SpinUntil([this] { return web->PendingRequests() == 0; }, 20000); }

  // Runs Sendmessagetous1Click; fill acts on the window once it is shown (nullptr: it must not show).
  void SendMessage(const std::function<void(Tmsjfrm&)>& fill) {
    // The zero-delay timer runs only once an event loop turns, so it acts while the window is
    // showing if the click shows it; if the window is not visible, shown stays false.
    bool shown = false;
    // Bound to the window, so that a showing that never came leaves no call behind for a later test.
    QTimer::singleShot(0, web->msjfrm, [&] {
      if (!web->msjfrm->isVisible()) return;
      shown = true;
      if (fill)
        fill(*web->msjfrm);
      else
        web->msjfrm->reject();
    });
    web->Sendmessagetous1Click();
    // With fill the window must have shown; with nullptr it must not have, for example when
    // messaging is not set up.
    EXPECT_EQ(shown, static_cast<bool>(fill));
    ASSERT_TRUE(Settle());
  }

  void ConfigureMessaging() {
    // The messaging host is also the local server, so each sent text arrives as a request on
    // /bot<token>/sendMessage.
    ini.WriteString("messaging", "host", server.Url(""));
    ini.WriteString("messaging", "token", "123456789:Abc");
    ini.WriteString("messaging", "chat", "-715260384");
  }

  LocalWebServer server;
  TempFolder folder;
  IniFile ini{folder.File("Pelvanor.in")};
  std::unique_ptr<TpvMainForm> form;
  TpvMainWeb* web = nullptr;
  std::vector<std::string> messages, questions, opened;
};

// Computed once, as the day number of the local date; tests write news dates relative to it, such
// as Today - 3.
const long Today = DayNumber(LocalDate(std::time(nullptr)));

}  // namespace

TEST_F(MainWebTest, NewsAtStartUpOnceInThreeDaysAndEachItemOnce) {
  server.Serve("files/misc/news.txt", "number>>7<<\nsoftware>><<\ntext>>New release|with maps<<\n");
  // Two days since the last check is too soon, so no request is made; three days leads to one
  // request.
  ini.WriteInteger("news", "date1", Today - 2);
  MakeForm();
  web->CheckNewsAtStartup();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(server.Requests().empty());

  ini.WriteInteger("news", "date1", Today - 3);
  web->CheckNewsAtStartup();
  ASSERT_TRUE(Settle());
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0][0], "GET /files/misc/news.txt");
  EXPECT_EQ(requests[0][1], "pelvanor_app_ui_tests");
  // The '|' in the news text becomes a line break, the item number 7 is kept, and the check date
  // becomes today.
  EXPECT_EQ(messages, std::vector<std::string>{"New release\nwith maps"});
  EXPECT_EQ(ini.ReadInteger("news", "number", 0), 7);
  EXPECT_EQ(ini.ReadInteger("news", "date1", 0), Today);

  // The check runs again and fetches the file, but item 7 is not shown a second time.
  ini.WriteInteger("news", "date1", Today - 3);  // asked again: the item was shown already
  web->CheckNewsAtStartup();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(messages.size(), 1u);

  ini.WriteInteger("news", "date1", Today - 3);
  // With news turned off, no request is made even after three days.
  ini.WriteBool("news", "show", false);
  web->CheckNewsAtStartup();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(MainWebTest, NewsIsShownAsPlainTextWithoutPicturesOrLinks) {
  const std::string text = "<img src=file:///etc/passwd> <a href=\"http://example.org\">release</a> <b>now</b>";
  server.Serve("files/misc/news.txt", "number>>8<<\nsoftware>><<\ntext>>" + text + "<<\n");
  ini.WriteInteger("news", "date1", Today - 3);
  MakeForm();
  // Without the hook the real message box appears, and the watch timer checks it every 20 ms and
  // closes it.
  web->ShowMessage = nullptr;  // the real message box
  bool seen = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen = true;
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text().toStdString(), text);
    for (const QLabel* label : box->findChildren<QLabel*>()) {
      if (label->text() != box->text()) continue;
      EXPECT_EQ(label->textFormat(), Qt::PlainText);  // so no picture is fetched and no link is live
    }
    box->accept();
  });
  watch.start(20);
  web->CheckNewsAtStartup();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(SpinUntil([&] { return seen; }, 5000));
}

// Without a connection the news check says so in the status bar, never in a message box.
TEST_F(MainWebTest, NewsFailuresShowNothingButTheConnectionProblemOncePerRun) {
  MakeForm();
  web->CheckNews();  // no news file: 404
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(messages.empty());

  // The "/silent" path gets no answer, so the 300 ms limit runs out; the status bar reports this
  // only the first time in a run.
  web->TotalTimeoutMs = 300;
  for (int i = 0; i < 2; ++i) {
    form->Settings.ServerAddress = server.Url("/silent");
    ini.WriteInteger("news", "date1", Today - 3);
    web->CheckNews();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(form->PanelText(7).toStdString(), i == 0 ? "Problem with connection to server" : "");
    form->SetPanelText(7, "");
  }
  EXPECT_TRUE(messages.empty());
  // An address on the loopback that nobody serves: the same, at start-up.
  ini.WriteInteger("news", "date1", Today - 3);
  // Reporting is switched back on, and port 9 on the loopback refuses the connection.
  web->ReportConnectionProblems = true;
  form->Settings.ServerAddress = "http://127.0.0.1:9";
  web->CheckNewsAtStartup();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(form->PanelText(7).toStdString(), "Problem with connection to server");
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWebTest, UpdateCheckByCalendarDayOfProgramAndArchive) {
  const CalendarDate built{2025, 12, 31};
  SetModified(folder.File("Pelvanor"), LocalNoon(built));
  MakeForm();

  // The archive is one day newer than the program's day, so the user is asked and the link is
  // opened.
  server.Serve("files/quintrel.zip", "PK", LocalNoon({2026, 1, 1}));
  form->MenuItem("Checkforupdates1")->trigger();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(questions, std::vector<std::string>{"Would you like to download lastest version?"});
  EXPECT_EQ(opened, std::vector<std::string>{server.Url("/files/quintrel.zip")});
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(server.Requests().at(0).at(1), "LastModifiedRss");

  // The same day as the program gives a message with that day and no new question.
  server.Serve("files/quintrel.zip", "PK", LocalNoon(built));
  web->Checkforupdates1Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(messages, std::vector<std::string>{"Last version : 2025 12 31"});
  EXPECT_EQ(questions.size(), 1u);
}

// A check that finds no date says why, while the window responds: a silent server, an address
// nobody serves, no archive. The status bar tells that it runs.
TEST_F(MainWebTest, AnUpdateCheckWithoutADateSaysWhyWhileTheWindowResponds) {
  MakeForm();
  struct Case { std::string server; const char* says; } cases[] = {
      {server.Url("/silent"), "did not answer in time"},
      {"http://127.0.0.1:9", "no connection to the server"},
      {server.Url("/missing"), "status 404"},
  };
  web->TotalTimeoutMs = 1000;
  // The timer counts its firings during the checks; more than ten shows that the event loop kept
  // running while requests waited.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    messages.clear();
    form->Settings.ServerAddress = c.server;
    web->Checkforupdates1Click();
    // The status text is set as soon as the check starts and is cleared once it ends.
    EXPECT_EQ(form->PanelText(7).toStdString(), "Checking for updates...");
    ASSERT_TRUE(Settle());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
    EXPECT_EQ(form->PanelText(7).toStdString(), "");
  }
  EXPECT_GT(ticks, 10);
  EXPECT_TRUE(questions.empty());
}

TEST_F(MainWebTest, SendSendsEachTextEncodedAndTheCloseBoxNothing) {
  ConfigureMessaging();
  MakeForm();
  // The text holds &, :, =, %, ? and UTF-8 letters, which must be encoded in the request and come
  // back unchanged.
  const std::string line = "Tom & Jerry: gr\xC3\xB6\xC3\x9F" "er=100%?";
  SendMessage([&](Tmsjfrm& f) {
    f.Edit3->setText("ann@geo.example");
    f.Memo1->setPlainText(QString::fromStdString(line) + "\n\n");
    f.Button1->click();
  });
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // Three requests in order: program name, email, and the typed text without its trailing blank
  // lines.
  const std::vector<std::string> typed = {"Pelvanor", "ann@geo.example", line};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i][0], "GET /bot123456789:Abc/sendMessage");
    EXPECT_EQ(requests[i].size(), 4u);  // path, agent, chat_id, text: nothing else
    EXPECT_EQ(Field(requests[i], "chat_id"), "-715260384");
    EXPECT_EQ(Field(requests[i], "text"), typed[i]);
  }
  EXPECT_EQ(ini.ReadString("messaging", "ed3", ""), "ann@geo.example");

  // Closing the window sends nothing, but the fields are still saved to the ini file.
  SendMessage([](Tmsjfrm& f) {
    f.Edit1->setText("Ann");
    f.close();
  });
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(ini.ReadString("messaging", "ed1", ""), "Ann");  // the fields are kept
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWebTest, NoEmailOrNoMessagingSetUpSendsNothing) {
  ConfigureMessaging();
  MakeForm();
  SendMessage([](Tmsjfrm& f) {
    // An address without '@' is refused with a message.
    f.Edit3->setText("ann-at-geo");
    f.Memo1->setPlainText("Hello");
    f.Button1->click();
  });
  EXPECT_EQ(messages, std::vector<std::string>{"No email!"});

  messages.clear();
  // Without a token the window is never shown and nothing is sent.
  ini.WriteString("messaging", "token", "");
  SendMessage(nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{MessagingNotSetUpText});
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(MainWebTest, HelpItemsShowNewsAndServer) {
  MakeForm();
  for (const char* item : {"Checkforupdates1", "Shownews1", "Sendmessagetous1", "Website1", "Website2", "Website3"})
    EXPECT_TRUE(form->MenuItem(item)->isEnabled()) << item;
  // With no [news] show entry, news counts as on; aboutToShow then sets the menu check from that
  // state.
  web->CheckNewsAtStartup();  // [news] show absent: on (the local server has no news: 404)
  ASSERT_TRUE(Settle());
  emit form->Submenu("Help1")->aboutToShow();
  EXPECT_TRUE(form->MenuItem("Shownews1")->isChecked());
  form->MenuItem("Shownews1")->trigger();
  EXPECT_FALSE(form->MenuItem("Shownews1")->isChecked());
  EXPECT_FALSE(ini.ReadBool("news", "show", true));

  // Website2 changes the server address, and closing the form writes it to the ini file.
  form->MenuItem("Website2")->trigger();
  EXPECT_EQ(form->Settings.ServerAddress, "https://pelvanor.net");
  ASSERT_TRUE(form->close());
  EXPECT_EQ(ini.ReadString("common", "server", ""), "https://pelvanor.net");
}
