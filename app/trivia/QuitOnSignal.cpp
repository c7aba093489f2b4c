#include "QuitOnSignal.h"

#include <pthread.h>

#include <csignal>

#include "engine/core/Application.h"
#include "engine/core/MainThread.h"

namespace {
sigset_t QuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
}  // namespace

QuitOnSignal::QuitOnSignal() {
    const sigset_t set = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher_ = std::thread([this, set] {
        int signal = 0;
        while (sigwait(&set, &signal) == 0) {
            if (stopping_) return;
            engine::Application::Quit();
            // Wakes a loop that waits for work before it looks at the quit flag again.
            engine::MainThread::Post([] {});
        }
    });
}

QuitOnSignal::~QuitOnSignal() {
    stopping_ = true;
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
}
