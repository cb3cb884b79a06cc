#include "platform/web_tasks.h"

#include <memory>

WebTasks::WebTasks(QObject* parent) : QObject(parent) {}

WebTasks::~WebTasks() {
  cancel_ = true;
  for (auto& [id, worker] : workers_) worker.join();
  // Completions posted meanwhile are dropped with this object's pending events.
}

void WebTasks::Get(WebRequest request, std::function<void(const WebResult&)> done) {
  auto result = std::make_shared<WebResult>();
  Run([request = std::move(request), result](const std::atomic<bool>& cancel) { *result = WebGet(request, &cancel); },
      [result, done = std::move(done)] {
        if (done) done(*result);
      });
}

void WebTasks::Run(std::function<void(const std::atomic<bool>&)> work, std::function<void()> done) {
  const int id = nextId_++;
  workers_[id] = std::thread([this, id, work = std::move(work), done = std::move(done)]() mutable {
    work(cancel_);
    QMetaObject::invokeMethod(
        this,
        [this, id, done = std::move(done)] {
          Finish(id);
          if (done) done();
        },
        Qt::QueuedConnection);
  });
}

void WebTasks::Finish(int id) {
  auto worker = workers_.find(id);
  worker->second.join();  // the worker's last step was posting this call, so it ends at once
  workers_.erase(worker);
}
