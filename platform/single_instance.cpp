#include "platform/single_instance.h"

#include <QDataStream>
#include <QMetaObject>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {
// A request is one string in the stream's own framing (its length first): the file to open, empty
// for none.
constexpr QDataStream::Version RequestFormat = QDataStream::Qt_6_0;
}

SingleInstanceGuard::SingleInstanceGuard(const QString& name, QObject* parent) : QObject(parent) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QDir().mkpath(folder);
  lockPath_ = folder + "/" + name + ".lock";
  socketPath_ = folder + "/" + name + ".socket";
}

SingleInstanceGuard::~SingleInstanceGuard() {
  server_.close();
  if (lock_) lock_->unlock();
}

bool SingleInstanceGuard::TryBecomeFirst(const QString& fileToOpen) {
  lock_ = std::make_unique<QLockFile>(lockPath_);
  lock_->setStaleLockTime(0);  // stale only when the owner process is gone
  if (lock_->tryLock(0)) {
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socketPath_);
    return true;
  }
  lock_.reset();
  QByteArray request;
  QDataStream out(&request, QIODevice::WriteOnly);
  out.setVersion(RequestFormat);
  out << (fileToOpen.isEmpty() ? QString() : QFileInfo(fileToOpen).absoluteFilePath());
  // The first instance may still be starting up: try for a while, then give up quietly.
  for (int attempt = 0; attempt < 10; ++attempt) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(500)) {
      socket.write(request);
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return false;
    }
    QThread::msleep(200);
  }
  return false;
}

void SingleInstanceGuard::TakeRequests() {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::AcceptConnections,
          Qt::UniqueConnection);
  AcceptConnections();
}

void SingleInstanceGuard::AcceptConnections() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    if (socket->bytesAvailable() > 0) ReadRequest(socket);
  }
}

void SingleInstanceGuard::ReadRequest(QLocalSocket* socket) {
  QDataStream in(socket);
  in.setVersion(RequestFormat);
  in.startTransaction();
  QString path;
  in >> path;
  if (!in.commitTransaction()) return;  // the rest of the request is still on its way
  // Told from the event loop, not from within the socket's signal: opening the file may ask the
  // save question, whose own event loop deletes the socket once the later start has hung up.
  QMetaObject::invokeMethod(
      this,
      [this, path] {
        emit ActivateRequested();
        if (!path.isEmpty()) emit OpenRequested(path);
      },
      Qt::QueuedConnection);
}
