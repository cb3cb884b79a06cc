#pragma once
// One running program per user: the first start owns a lock file and a local socket; later starts
// ask it to come to the front and end.

#include <QLocalServer>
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
  // window (retried for about two seconds while it is still starting up).
  bool TryBecomeFirst();

  QString SocketPath() const { return socketPath_; }

signals:
  // A later start asked this (first) instance to bring its main window to the front.
  void ActivateRequested();

private:
  void AcceptConnections();

  QString lockPath_;
  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};
