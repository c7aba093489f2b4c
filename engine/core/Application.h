#pragma once
// Facts and actions of the running application: quit, open a URL with the system, the data
// folder, the version, the platform kind and the frame-rate settings.
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

class Application {
  public:
    // Asks the frame loop to end after the current frame; safe from any thread.
    static void Quit();
    [[nodiscard]] static bool quitRequested();

    // Opens with the system's opener (xdg-open, no shell). With recording on (tests) the URL is
    // only recorded.
    static void OpenURL(const std::string& url);
    static void SetRecordOpenedUrls(bool record);
    [[nodiscard]] static const std::vector<std::string>& openedUrls();

    // The app's private data folder: the one given to SetPersistentDataPath, else
    // $XDG_DATA_HOME/trivia, else ~/.local/share/trivia. Created on first use.
    [[nodiscard]] static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    // The folder of bundled content (assets/): $TRIVIA_ASSETS, else the build's source folder.
    [[nodiscard]] static std::string assetsPath();

    [[nodiscard]] static std::string version();
    static void SetVersion(const std::string& version);  // for tests of version checks
    [[nodiscard]] static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);

    [[nodiscard]] static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Resets every setting above; for the test world.
    static void Reset();
};

// Display settings of the original engine; 0 turns waiting for vertical sync off.
struct QualitySettings {
    static inline int vSyncCount = 1;
};

}  // namespace engine
