/*
 * Writes the reason a process is dying to a text file. UseDefaultInstance puts one object and a
 * process-wide terminate handler in place; from then on std::terminate leads to OnTerminate, which
 * passes its text to that object's Record.
 */
#include "services/crash/FileCrashReports.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>

namespace services {
namespace {
const FileCrashReports* active = nullptr;
std::terminate_handler previous = nullptr;

void OnTerminate() {
    std::string what = "terminate without an exception";
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = std::string("uncaught exception: ") + ex.what();
        } catch (...) {
            what = "uncaught exception of unknown type";
        }
    }
    if (active) active->Record(what);
    if (previous) previous();
    // A terminate handler must not return, so this covers both a missing predecessor and one that
    // returns.
    std::abort();
}
}  // namespace

FileCrashReports::FileCrashReports(std::string path) : path_(std::move(path)) {}

FileCrashReports::~FileCrashReports() {
    if (installed_ && active == this) {
        std::set_terminate(previous);
        active = nullptr;
    }
}

void FileCrashReports::CheckDependencies(std::function<void(const std::string& status)> answer) {
    // Append mode creates a missing file and leaves earlier reports intact.
    std::ofstream probe(path_, std::ios::app);
    answer(probe ? kAvailable : "crash-report file not writable: " + path_);
}

void FileCrashReports::UseDefaultInstance() {
    // A repeat call would save OnTerminate as its own predecessor, and it would then call itself
    // without end.
    if (installed_) return;
    installed_ = true;
    active = this;
    previous = std::set_terminate(OnTerminate);
}

void FileCrashReports::Record(const std::string& what) const {
    std::ofstream out(path_, std::ios::app);
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    out << stamp << ' ' << what << '\n';
}

}  // namespace services
