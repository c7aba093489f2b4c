#pragma once
// Scenes are registered by name with a builder (the scene layout). Loading in Single mode destroys
// the objects of the loaded scenes (not those kept with DontDestroyOnLoad) and builds the new one.
// A load asked for during a frame happens at the end of that frame; outside a frame, at once.
// A background load reports progress over a few frames, reaches 1 and then builds.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class AsyncOperation {
  public:
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] bool isDone() const { return done_; }
    // Raised once, after the scene was built.
    Event<> completed;

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    [[nodiscard]] static bool IsRegistered(const std::string& name);
    // Unknown names are logged and ignored.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    [[nodiscard]] static Scene* GetActiveScene();
    [[nodiscard]] static Scene* dontDestroyOnLoadScene();
    // Every loaded scene, the DontDestroyOnLoad one first.
    [[nodiscard]] static std::vector<Scene*> loadedScenes();

    // Raised after a scene was built, with the scene and the mode of its load.
    static inline Event<Scene*, LoadSceneMode> sceneLoaded;

    // Engine hooks: progress of background loads (frame start), loads due (frame end).
    static void AdvanceBackgroundLoads();
    static void ProcessPendingLoads();
    // Destroys every scene, the DontDestroyOnLoad one included, and forgets the registrations.
    static void Reset();

  private:
    static void PerformLoad(const std::string& name, LoadSceneMode mode);
};

}  // namespace engine
