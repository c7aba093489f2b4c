/*
 * Maps scene names to builder functions and runs them to fill new scenes. A load runs at once
 * outside a frame; otherwise it is queued until ProcessPendingLoads. Background loads are always
 * queued, gain progress in AdvanceBackgroundLoads and are built once they reach 0.9. Both routes
 * end in PerformLoad, which replaces or adds to the loaded scenes and raises sceneLoaded.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;  // null for a load at once
};

struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    // Held apart from scenes, so a Single load never touches it.
    std::unique_ptr<Scene> keep = std::make_unique<Scene>("DontDestroyOnLoad");
    std::vector<std::unique_ptr<Scene>> scenes;
    // Points into scenes, or is null until a load or EnsureActive sets it.
    Scene* active = nullptr;
    std::vector<PendingLoad> pending;
};

SceneState& State() {
    static SceneState state;
    return state;
}

// An empty scene so that objects created before any load have a home.
Scene* EnsureActive() {
    auto& s = State();
    if (!s.active) {
        s.scenes.push_back(std::make_unique<Scene>("Untitled"));
        s.active = s.scenes.back().get();
    }
    return s.active;
}

// Background loads go 0.3, 0.6, 0.9, so they become due after three advances.
constexpr float kProgressPerFrame = 0.3f;

// Clears only the event's handlers; scenes and registrations are dropped by SceneManager::Reset.
const bool kReset = ProcessState::OnReset([] { SceneManager::sceneLoaded.Clear(); });
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    State().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return State().builders.count(name) > 0;
}

Scene* SceneManager::GetActiveScene() {
    return EnsureActive();
}

Scene* SceneManager::dontDestroyOnLoadScene() {
    return State().keep.get();
}

std::vector<Scene*> SceneManager::loadedScenes() {
    std::vector<Scene*> out{State().keep.get()};
    for (auto& s : State().scenes) out.push_back(s.get());
    return out;
}

void SceneManager::PerformLoad(const std::string& name, LoadSceneMode mode) {
    auto& s = State();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return;
    // Copied because registering the same name again would replace the stored function while it
    // runs.
    SceneManager::Builder builder = it->second;  // a builder may register scenes
    Engine& engine = Engine::Get();
    if (mode == LoadSceneMode::Single) {
        // The old scenes leave the shared state first, so code run by the destruction no longer
        // finds them listed or active. The local vector keeps them alive until the loop is done.
        auto old = std::move(s.scenes);
        s.scenes.clear();
        s.active = nullptr;
        for (auto& scene : old) {
            scene->loaded_ = false;
            engine.DestroyRoots(*scene);
        }
    }
    s.scenes.push_back(std::make_unique<Scene>(name));
    Scene* scene = s.scenes.back().get();
    // Made active before the builder runs, so GetActiveScene already returns the new scene during
    // the build.
    s.active = scene;
    engine.BeginBuild();
    builder(*scene);
    engine.EndBuild();
    SceneManager::sceneLoaded.Raise(scene, mode);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    if (Engine::Get().inFrame()) {
        // A null operation makes the load due at the next ProcessPendingLoads, without waiting for
        // progress.
        State().pending.push_back({name, mode, nullptr});
        return;
    }
    PerformLoad(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        // This operation was never queued: its progress stays 0 and completed is not raised.
        return operation;
    }
    State().pending.push_back({name, mode, operation});
    return operation;
}

void SceneManager::AdvanceBackgroundLoads() {
    // Capped at 0.9, the threshold ProcessPendingLoads tests; the value 1 is kept for a finished
    // load.
    for (auto& p : State().pending)
        if (p.operation) p.operation->progress_ = std::min(0.9f, p.operation->progress_ + kProgressPerFrame);
}

void SceneManager::ProcessPendingLoads() {
    auto& s = State();
    std::vector<PendingLoad> due;
    std::vector<PendingLoad> waiting;
    for (auto& p : s.pending) {
        if (!p.operation || p.operation->progress_ >= 0.9f)
            due.push_back(std::move(p));
        else
            waiting.push_back(std::move(p));
    }
    // The queue is settled before any load runs, so a load requested by a builder or handler joins
    // it for a later call and does not disturb the loop over due.
    s.pending = std::move(waiting);
    for (auto& p : due) {
        PerformLoad(p.name, p.mode);
        if (p.operation) {
            // Both fields are set before the event, so handlers of completed see a finished
            // operation.
            p.operation->progress_ = 1;
            p.operation->done_ = true;
            p.operation->completed.Raise();
        }
    }
}

void SceneManager::Reset() {
    auto& s = State();
    Engine& engine = Engine::Get();
    // Roots are destroyed while their scenes still exist; only then is the list cleared. The keep
    // scene loses its objects but stays itself.
    for (auto& scene : s.scenes) engine.DestroyRoots(*scene);
    engine.DestroyRoots(*s.keep);
    s.scenes.clear();
    s.active = nullptr;
    // Queued background loads are dropped without raising completed.
    s.pending.clear();
    s.builders.clear();
    sceneLoaded.Clear();
}

}  // namespace engine
