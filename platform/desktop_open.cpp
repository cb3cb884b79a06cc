#include "platform/desktop_open.h"

#include <QFileInfo>
#include <QProcess>

void OpenWithDesktop(const QString& file, QObject* context, std::function<void()> failed) {
  auto* helper = new QProcess(context);
  // The viewer the helper starts inherits these streams: none may close under it.
  helper->setStandardInputFile(QProcess::nullDevice());
  helper->setStandardOutputFile(QProcess::nullDevice());
  helper->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(helper, &QProcess::finished, helper, [helper, failed](int code, QProcess::ExitStatus status) {
    helper->deleteLater();
    if (status != QProcess::NormalExit || code != 0) failed();
  });
  // Queued: a helper that cannot start is told from the event loop too, never inside this call.
  QObject::connect(
      helper, &QProcess::errorOccurred, helper,
      [helper, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // the other errors end in finished
        helper->deleteLater();
        failed();
      },
      Qt::QueuedConnection);
  helper->start("xdg-open", {QFileInfo(file).absoluteFilePath()});
}
