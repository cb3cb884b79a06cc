#pragma once
// One running program per user: the first start owns a lock file and a local socket; later starts
// ask it to come to the front, hand it the file they were given, and end.

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// SingleInstanceGuard keeps its lock file and socket in the user's runtime folder
// (XDG_RUNTIME_DIR), so the guard is per user. A lock left by a crashed run is taken over (the
// lock records the owner's process id). Lives on the GUI thread; needs a Qt event loop to receive
// activation requests.
class SingleInstanceGuard : public QObject {
  Q_OBJECT
public:
  // name: base name of the lock and socket files in the runtime folder.
  explicit SingleInstanceGuard(const QString& name, QObject* parent = nullptr);
  ~SingleInstanceGuard() override;

  // True when this is the first instance: it then holds the lock and listens for later starts.
  // False when another instance holds the lock: that instance has been asked to activate its main
  // window and, when fileToOpen is given, to open it (retried for about two seconds while it is
  // still starting up). The file goes as an absolute path, made here, so that the other instance
  // finds it from its own folder; any name (blanks, line breaks) arrives whole.
  bool TryBecomeFirst(const QString& fileToOpen = {});
  // The first instance reads the requests of later starts (those that came meanwhile first) from
  // here on: call it once the signals below are connected, so that none is lost during start-up.
  void TakeRequests();

  QString SocketPath() const { return socketPath_; }

signals:
  // A later start asked this (first) instance to bring its main window to the front.
  void ActivateRequested();
  // A later start was given this file (an absolute path) to open; follows ActivateRequested.
  void OpenRequested(const QString& path);

private:
  void AcceptConnections();
  void ReadRequest(QLocalSocket* socket);

  QString lockPath_;
  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};
