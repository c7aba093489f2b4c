#pragma once
// Turns SIGINT and SIGTERM into a clean quit of the client: the frame loop ends, the preferences are
// saved and the embedded server stops, as when the window is closed. Built first in main(), before
// any thread starts, because the two signals are blocked in every thread and taken by a watcher
// thread of its own (so neither SDL's handler nor a missing event loop can swallow them).
#include <atomic>
#include <thread>

class QuitOnSignal {
  public:
    QuitOnSignal();
    ~QuitOnSignal();
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

  private:
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};
