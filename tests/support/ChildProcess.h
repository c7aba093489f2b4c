#pragma once
// A program run as a child process for a test: its standard input a pipe the test writes lines
// to, and a second pipe (standard output, or the child's descriptor 3 with `eventsOnFd3`) whose
// lines the test waits for; whatever else it prints goes to `logFile`. Ended when destroyed:
// SIGTERM, a few seconds' grace, then SIGKILL.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace test {

struct ChildOptions {
    std::vector<std::string> args;  // args[0]: the program's path
    std::vector<std::pair<std::string, std::string>> env;
    std::string logFile;
    bool eventsOnFd3 = false;
};

class ChildProcess {
  public:
    // Throws std::runtime_error when the process cannot be started.
    explicit ChildProcess(ChildOptions options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void SendLine(const std::string& line);
    // The first line not yet taken that starts with `prefix` (taken now, without the prefix);
    // none when no such line came within `seconds` or the child's output ended.
    [[nodiscard]] std::optional<std::string> WaitFor(const std::string& prefix, double seconds);
    // Reads what has arrived within `seconds` and takes every line so far: later waits see only
    // what comes after.
    void DropPending(double seconds = 0);
    // Every line read so far, taken or not.
    [[nodiscard]] const std::vector<std::string>& lines() const { return all_; }
    // Waits up to `seconds` for the child to end by itself; its exit status, or none.
    [[nodiscard]] std::optional<int> Wait(double seconds);

  private:
    bool ReadSome(int timeoutMs);

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string partial_;
    std::vector<std::string> all_;
    std::vector<bool> taken_;
    bool ended_ = false;
};

// A trivia-server process of the built binary on a free loopback port, SQLite in `dir`, with the
// sign-in simulator; its base URL is the first line it prints.
class ServerProcess {
  public:
    ServerProcess(const std::string& binary, const std::string& dir);
    [[nodiscard]] const std::string& baseUrl() const { return baseUrl_; }

  private:
    ChildProcess process_;
    std::string baseUrl_;
};

}  // namespace test
