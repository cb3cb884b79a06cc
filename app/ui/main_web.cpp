/*
 * Connects the Help menu's web items to background HTTP requests run by a WebTasks object this one
 * owns. News and update checks are GET requests with the configured timeouts, and their replies
 * arrive in callbacks that show messages or offer a download. The news flag and the message fields
 * are kept in the settings file found from the program path. Optional Confirm, OpenUrl and
 * ShowMessage hooks replace the default dialogs.
 */
#include "app/ui/main_web.h"

#include "app/developer_messages.h"
#include "app/news_check.h"
#include "app/program_settings.h"
#include "app/ui/main_form.h"
#include "app/ui/message_form.h"
#include "app/update_check.h"
#include "platform/web_address.h"
#include "platform/web_tasks.h"
#include "platform/widgets/message_boxes.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <ctime>

namespace {

// Maps each byte to one Latin-1 character, so server text of any bytes converts without decoding
// failures.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

TpvMainWeb::TpvMainWeb(TpvMainForm& form)
    : QObject(&form), form_(form), ini_(SettingsFilePath(form.ProgramPath().toStdString())), web_(new WebTasks(this)) {
  msjfrm = new Tmsjfrm(&form);
  form_.SetHandler("Checkforupdates1Click", [this] { Checkforupdates1Click(); });
  form_.SetHandler("Shownews1Click", [this] { Shownews1Click(); });
  form_.SetHandler("Help1Click", [this] { Help1Click(); });
  form_.SetHandler("Sendmessagetous1Click", [this] { Sendmessagetous1Click(); });
  const char* websites[] = {"Website1Click", "Website2Click", "Website3Click"};
  for (int i = 0; i < 3; ++i) form_.SetHandler(websites[i], [this, i] { WebsiteClick(i); });
}

int TpvMainWeb::PendingRequests() const { return web_->Pending(); }

// Copies the configured connect and total timeouts onto a request.
WebRequest TpvMainWeb::Timed(WebRequest request) const {
  request.ConnectTimeoutMs = ConnectTimeoutMs;
  request.TotalTimeoutMs = TotalTimeoutMs;
  return request;
}

void TpvMainWeb::Message(const QString& text) {
  if (ShowMessage) {
    ShowMessage(text);
    return;
  }
  // Text from the server is shown as it stands: no markup, links or pictures.
  QMessageBox box(QMessageBox::Information, "Pelvanor", text, QMessageBox::Ok, &form_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString TpvMainWeb::ProgramFileName() const { return QFileInfo(form_.ProgramPath()).fileName(); }

// Reads the stored news flag, using the current value as the default.
void TpvMainWeb::CheckNewsAtStartup() {
  ShowNews = ReadNewsFlag(ini_, ShowNews);
  if (ShowNews) CheckNews();
}

// Nothing is sent when BeginNewsCheck returns no request.
void TpvMainWeb::CheckNews() {
  auto request = BeginNewsCheck(ini_, LocalDate(std::time(nullptr)), form_.Settings.ServerAddress);
  if (!request) return;
  web_->Get(Timed(*request), [this](const WebResult& reply) {
    // A connection problem is reported at most once, because the flag is cleared after the first
    // failure.
    if (!reply.Completed) {
      // Said in the status bar: a start without a network is no reason to stop the user.
      if (ReportConnectionProblems) form_.SetPanelText(7, NewsConnectionProblemText);
      ReportConnectionProblems = false;
      return;
    }
    if (auto item = FinishNewsCheck(ini_, reply, ProgramFileName().toStdString())) Message(Latin1(item->Text));
  });
}

void TpvMainWeb::CheckForUpdate(const QString& url) {
  // The program file's modification date stands for its build date when compared with the server's
  // archive.
  const std::time_t programTime = QFileInfo(form_.ProgramPath()).lastModified().toSecsSinceEpoch();
  const CalendarDate programDate = LocalDate(programTime);
  form_.SetPanelText(7, UpdateCheckRunningText);
  web_->Get(Timed(UpdateCheckRequest(url.toStdString())), [this, url, programDate](const WebResult& reply) {
    // Clears the running text only if nothing has replaced it meanwhile.
    if (form_.PanelText(7) == UpdateCheckRunningText) form_.SetPanelText(7, "");
    const UpdateVerdict verdict = JudgeUpdate(reply, programDate);
    if (verdict.Result == UpdateVerdict::Failed) {
      Message(QString::fromStdString(UpdateFailureText(reply)));
    } else if (verdict.Result == UpdateVerdict::NotNewer) {
      Message(QString::fromStdString(LastVersionText(verdict.ArchiveDate)));
    } else if (verdict.Result == UpdateVerdict::Newer) {
      const bool yes = Confirm ? Confirm(UpdateQuestion)
                               : pelvanor::AskPlainQuestion(&form_, "Confirm", UpdateQuestion,
                                                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
      // A link opens only when the user agrees and the address passes IsWebAddress.
      if (!yes || !IsWebAddress(url.toStdString())) return;
      if (OpenUrl)
        OpenUrl(url);
      else
        QDesktopServices::openUrl(QUrl(url));
    }
  });
}

void TpvMainWeb::Checkforupdates1Click() {
  CheckForUpdate(QString::fromStdString(form_.Settings.ServerAddress + UpdateArchivePath));
}

void TpvMainWeb::Shownews1Click() {
  // Toggles the flag, stores it and updates the check mark.
  ShowNews = !ShowNews;
  WriteNewsFlag(ini_, ShowNews);
  form_.MenuItem("Shownews1")->setChecked(ShowNews);
}

// Opening Help refreshes the news check mark from the flag.
void TpvMainWeb::Help1Click() { form_.MenuItem("Shownews1")->setChecked(ShowNews); }

// index 0..2 picks one of the server addresses.
void TpvMainWeb::WebsiteClick(int index) { form_.Settings.ServerAddress = ServerAddresses[index]; }

void TpvMainWeb::Sendmessagetous1Click() {
  const MessagingSettings settings = ReadMessagingSettings(ini_);
  if (!MessagingReady(settings)) {
    Message(MessagingNotSetUpText);
    return;
  }
  msjfrm->ShowFields(ReadMessageFields(ini_));
  // The fields are stored even when the dialog is closed without sending.
  const bool send = msjfrm->exec() == QDialog::Accepted;  // the close box only keeps the fields
  const MessageFields fields = msjfrm->Fields();
  WriteMessageFields(ini_, fields);
  if (!send) return;
  if (!EmailLooksValid(fields.Email)) {
    Message(NoEmailText);
    return;
  }
  // One request per text, in order, on one worker; the replies are not read.
  std::vector<WebRequest> requests;
  for (const std::string& text : MessageTexts(ProgramFileName().toStdString(), fields, msjfrm->MessageLines())) {
    WebRequest request;
    request.Url = MessageRequestUrl(settings, text);
    request.MaxBytes = 0;
    requests.push_back(Timed(std::move(request)));
  }
  // The requests are moved into the task so they live as long as it does. Before each request the
  // task checks cancel and passes it on to WebGet.
  web_->Run(
      [requests = std::move(requests)](const std::atomic<bool>& cancel) {
        for (const WebRequest& request : requests)
          if (!cancel) WebGet(request, &cancel);
      },
      {});
}
