#pragma once
// Web requests on worker threads whose results are handled on the thread that owns the requests
// (the GUI thread), so a slow or silent server never freezes a window.

#include "platform/web_request.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <map>
#include <thread>

// WebTasks runs each task on a worker thread of its own and then calls the task's completion on
// this object's thread, from its event loop. Destroying it cancels the transfers still running
// (WebGet's cancel flag), joins the workers and drops completions not yet called. Create, use and
// destroy it on one thread; the completions may use whatever outlives this object.
class WebTasks : public QObject {
  Q_OBJECT
public:
  explicit WebTasks(QObject* parent = nullptr);
  ~WebTasks() override;

  // One GET; done receives its result.
  void Get(WebRequest request, std::function<void(const WebResult&)> done);
  // Any work on a worker, typically several WebGet calls that pass cancel on; done runs after it.
  void Run(std::function<void(const std::atomic<bool>& cancel)> work, std::function<void()> done);

  // Tasks started whose completion has not run yet.
  int Pending() const { return static_cast<int>(workers_.size()); }

private:
  void Finish(int id);

  std::atomic<bool> cancel_{false};
  std::map<int, std::thread> workers_;
  int nextId_ = 0;
};
