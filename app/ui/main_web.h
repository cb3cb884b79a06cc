#pragma once
// The main window's web services under "Help": the news check at start-up and "Show news",
// "Check for updates ", "Send message to us" and the "Server" choice. Every request runs on a
// worker thread (WebTasks); its reply is handled here on the GUI thread, so the window never
// waits for a server.

#include <QObject>
#include <QString>
#include <functional>

#include "platform/ini_file.h"
#include "platform/web_request.h"

class TpvMainForm;
class Tmsjfrm;
class WebTasks;

class TpvMainWeb : public QObject {
  Q_OBJECT
public:
  // Wires the Help items of form, which must outlive this object. GUI thread only.
  explicit TpvMainWeb(TpvMainForm& form);

  // Talking to the user; when empty: a message box, a Yes/No box, the desktop's opening of an address.
  std::function<void(const QString&)> ShowMessage;
  std::function<bool(const QString&)> Confirm;
  std::function<void(const QString&)> OpenUrl;
  // Time-outs of every request, in milliseconds.
  long ConnectTimeoutMs = 10000;
  long TotalTimeoutMs = 30000;

  // [news] show; "Show news" shows it as its check mark.
  bool ShowNews = true;
  // Whether a failed news request still reports "Problem with connection to server" in the status
  // bar (once per run).
  bool ReportConnectionProblems = true;

  // The last step of the main window's start-up: reads [news] show and, while it is set, CheckNews.
  void CheckNewsAtStartup();
  // Asks the maker's site for news when a check is due; a new item is shown when the reply arrives.
  void CheckNews();
  // Compares the program file's date with the Last-Modified date of the archive at url and offers
  // to open url when the archive is newer; otherwise shows the archive's date, or why there is none
  // (UpdateFailureText). The status bar says that the check runs until the reply came.
  void CheckForUpdate(const QString& url);

  void Checkforupdates1Click();
  void Shownews1Click();
  void Help1Click();
  void Sendmessagetous1Click();
  // Website1Click..Website3Click: index 0..2 of ServerAddresses.
  void WebsiteClick(int index);

  // Requests started whose reply has not been handled yet.
  int PendingRequests() const;

  Tmsjfrm* msjfrm;

private:
  WebRequest Timed(WebRequest request) const;
  void Message(const QString& text);
  QString ProgramFileName() const;

  TpvMainForm& form_;
  IniFile ini_;
  WebTasks* web_;
};
