/*
 * Holds process-wide settings and the links to the system: the quit request, opening URLs and the
 * data and assets folders. Everything except the quit flag and the vSync count sits in one
 * AppState that getters and setters reach through State(). Reset puts all of it back to defaults
 * and is also registered with ProcessState.
 */
#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"

extern char** environ;

namespace engine {
namespace {
// Apart from the rest: a signal watcher on another thread may ask for the quit.
std::atomic<bool> quitFlag{false};

struct AppState {
    bool record = false;
    std::vector<std::string> opened;
    std::string dataPath;
    std::string version = TRIVIA_VERSION;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    int targetFrameRate = -1;
};
AppState& State() {
    static AppState state;
    return state;
}
// The constant exists for its initializer, which registers the reset during static initialization.
const bool kReset = ProcessState::OnReset([] { Application::Reset(); });
}  // namespace

void Application::Quit() {
    quitFlag.store(true);
}
bool Application::quitRequested() {
    return quitFlag.load();
}

void Application::OpenURL(const std::string& url) {
    if (State().record) {
        State().opened.push_back(url);
        return;
    }
    State().opened.push_back(url);
    // The URL travels as a single argument with no shell in between, so characters such as & or
    // spaces reach the opener unchanged.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        Log::Warning("Could not start the system's URL opener");
        return;
    }
    // The opener returns at once; reap it so it leaves no zombie.
    int status;
    waitpid(pid, &status, 0);
}

void Application::SetRecordOpenedUrls(bool record) {
    State().record = record;
}
const std::vector<std::string>& Application::openedUrls() {
    return State().opened;
}

std::string Application::persistentDataPath() {
    auto& s = State();
    // The folder is chosen once and kept until it is set or reset; setting an empty path brings
    // this choice back. An empty environment variable counts as unset.
    if (s.dataPath.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            s.dataPath = std::string(xdg) + "/trivia";
        else if (const char* home = std::getenv("HOME"); home && *home)
            s.dataPath = std::string(home) + "/.local/share/trivia";
        else
            s.dataPath = "trivia-data";
    }
    std::error_code ec;
    // Runs on each call, so a folder deleted meanwhile is made again. A failure is not reported
    // and the path is returned all the same.
    std::filesystem::create_directories(s.dataPath, ec);
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) {
    State().dataPath = path;
}

std::string Application::assetsPath() {
    // Read on each call, so a changed variable takes effect at once.
    if (const char* env = std::getenv("TRIVIA_ASSETS"); env && *env) return env;
    return TRIVIA_ASSETS_DIR;
}

std::string Application::version() {
    return State().version;
}
void Application::SetVersion(const std::string& version) {
    State().version = version;
}
RuntimePlatform Application::platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

void Application::Reset() {
    State() = AppState{};
    // The quit flag and the vSync count live outside AppState, so replacing the state does not
    // cover them.
    quitFlag.store(false);
    QualitySettings::vSyncCount = 1;
}

}  // namespace engine
