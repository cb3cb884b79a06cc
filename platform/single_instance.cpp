#include "platform/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
const QByteArray ActivateMessage = "activate\n";
}

SingleInstanceGuard::SingleInstanceGuard(const QString& name, QObject* parent) : QObject(parent) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QDir().mkpath(folder);
  lockPath_ = folder + "/" + name + ".lock";
  socketPath_ = folder + "/" + name + ".socket";
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::AcceptConnections);
}

SingleInstanceGuard::~SingleInstanceGuard() {
  server_.close();
  if (lock_) lock_->unlock();
}

bool SingleInstanceGuard::TryBecomeFirst() {
  lock_ = std::make_unique<QLockFile>(lockPath_);
  lock_->setStaleLockTime(0);  // stale only when the owner process is gone
  if (lock_->tryLock(0)) {
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socketPath_);
    return true;
  }
  lock_.reset();
  // The first instance may still be starting up: try for a while, then give up quietly.
  for (int attempt = 0; attempt < 10; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(500)) {
      socket.write(ActivateMessage);
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return false;
    }
    QThread::msleep(200);
  }
  return false;
}

void SingleInstanceGuard::AcceptConnections() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto handle = [this, socket] {
      if (socket->readAll().contains(ActivateMessage.trimmed())) emit ActivateRequested();
    };
    connect(socket, &QLocalSocket::readyRead, this, handle);
    if (socket->bytesAvailable() > 0) handle();
  }
}
