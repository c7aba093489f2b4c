/*
 * Runs a program by fork and exec with a pipe to its input and another from its output. No thread
 * reads in the background: output moves only when WaitFor or DropPending calls ReadSome, which
 * cuts it into lines in all_ with a matching flag in taken_, so the two must grow together. Wait
 * reaps the child and clears pid_, which tells the destructor that there is nothing left to
 * signal.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace test {

ChildProcess::ChildProcess(ChildOptions options) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec: the test process has threads.
        dup2(in[0], STDIN_FILENO);
        const int log = options.logFile.empty()
                            ? open("/dev/null", O_WRONLY)
                            : open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (options.eventsOnFd3) {
            dup2(out[1], 3);
            if (log >= 0) dup2(log, STDOUT_FILENO);
        } else {
            dup2(out[1], STDOUT_FILENO);
        }
        if (log >= 0) dup2(log, STDERR_FILENO);
        // A copy of in[1] left open here would keep the child from seeing the end of its own
        // input. Descriptor 3 is spared, as it may be the events pipe.
        for (const int fd : {in[0], in[1], out[0], out[1], log})
            if (fd > 3) close(fd);
        for (auto& [key, value] : options.env) setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : options.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails, so a wrong program path shows up as exit status 127 from
        // Wait, not as an exception from the constructor.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this end, reading would never report the end of the child's output.
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    signal(SIGPIPE, SIG_IGN);  // a child that ended must not end the test with it
}

ChildProcess::~ChildProcess() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0 && !Wait(0.0)) {
        kill(pid_, SIGTERM);
        if (!Wait(5.0)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (out_ >= 0) close(out_);
}

void ChildProcess::SendLine(const std::string& line) {
    const std::string text = line + "\n";
    if (in_ >= 0) (void)!write(in_, text.data(), text.size());
}

// True only when bytes came in. A timeout also gives false, but ended_ is set only at the end of
// the output or on a read error.
bool ChildProcess::ReadSome(int timeoutMs) {
    if (ended_) return false;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    partial_.append(buffer, static_cast<size_t>(n));
    // An unfinished line stays in partial_: "ab\ncd" yields the line "ab" and keeps "cd".
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
        all_.push_back(partial_.substr(0, end));
        taken_.push_back(false);
        partial_.erase(0, end + 1);
    }
    return true;
}

std::optional<std::string> ChildProcess::WaitFor(const std::string& prefix, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Starts from the oldest line each time, since an earlier wait for another prefix may have
        // read the match already.
        for (size_t i = 0; i < all_.size(); ++i) {
            if (taken_[i] || all_[i].rfind(prefix, 0) != 0) continue;
            taken_[i] = true;
            return all_[i].substr(prefix.size());
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Checked after the scan, so lines read before the output ended are still found.
        if (left.count() <= 0 || ended_) return std::nullopt;
        ReadSome(static_cast<int>(std::min<long>(left.count(), 100)));
    }
}

void ChildProcess::DropPending(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (ReadSome(0)) {
    }
    while (std::chrono::steady_clock::now() < deadline) (void)ReadSome(10);
    taken_.assign(all_.size(), true);
}

std::optional<int> ChildProcess::Wait(double seconds) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A child killed by a signal reports 128 plus its number, so SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ServerProcess::ServerProcess(const std::string& binary, const std::string& dir)
    : process_({{binary, "--port", "0", "--db", dir + "/trivia-server.db", "--simulator", "--pictures", ""},
                {},
                dir + "/server.log",
                false}) {
    const auto line = process_.WaitFor("http://", 60);
    if (!line) throw std::runtime_error("trivia-server did not start; see " + dir + "/server.log");
    // WaitFor cut the prefix off, so it is put back.
    baseUrl_ = "http://" + *line;
}

}  // namespace test
