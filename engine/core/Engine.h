#pragma once
// The frame loop. One frame, in this order:
//   1. time advances (Time), 2. main-thread posts run, 3. beginFrame hooks (pollers: HTTP
//   completions, platform callbacks) and background scene-load progress, 4. coroutine
//   resumptions, 5. Start of components not started yet, 6. Update, 7. LateUpdate, 8. render hooks,
//   9. end-of-frame coroutine waits, 10. destruction of what was destroyed, 11. scene loads due.
// The app runs it in real time (Run, target frame rate); tests drive RunFrame with a manual step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Event.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class Engine {
  public:
    static Engine& Get();

    void RunFrame(double unscaledDeltaSeconds);
    // Runs frames in real time until Application::Quit, then delivers OnApplicationQuit.
    void Run();
    [[nodiscard]] bool inFrame() const { return inFrame_; }

    // OnApplicationPause to every live component. While suspended (a minimised window) Run runs no
    // frames but keeps calling the pump hooks.
    void SetPaused(bool paused);
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    [[nodiscard]] bool suspended() const { return suspended_; }
    // OnApplicationQuit to every live component, then unsaved preferences are saved.
    void DeliverQuit();

    // Destroys every object and coroutine and clears the hooks and time: a fresh process state.
    void Reset();

    [[nodiscard]] CoroutineScheduler& coroutines() { return coroutines_; }
    [[nodiscard]] size_t liveComponentCount() const;

    Event<> pump;        // Run: every loop turn, also while suspended (window events)
    Event<> beginFrame;  // step 3
    Event<> render;      // step 8

    // Used by GameObject, Component, Prefab and SceneManager.
    void BeginBuild();
    void EndBuild();
    [[nodiscard]] bool building() const { return !builds_.empty(); }
    void OnObjectCreated(GameObject* object);
    void OnComponentAdded(Component* component);
    void OnActivated(GameObject* object);    // became active in hierarchy
    void OnDeactivated(GameObject* object);  // stopped being active in hierarchy
    void RequestDestroy(GameObject* object);
    void RequestDestroy(Component* component);
    // Immediate destruction, for scene unloads and resets only (never while a frame walks).
    void DestroyNow(GameObject* object);
    // Every root of the scene: all are told first, then all are deleted.
    void DestroyRoots(Scene& scene);
    void AwakenComponent(Component* component);
    void EnableComponent(Component* component);
    void DisableComponent(Component* component);

  private:
    Engine() = default;
    void AwakenTree(GameObject* object);
    void NotifyDestroyTree(GameObject* object);
    void NotifyDestroy(Component* component);
    void Unregister(Component* component);
    void ProcessDestroyQueue();
    void PurgePending(GameObject* root);
    void CompactRegistry();

    CoroutineScheduler coroutines_;
    std::vector<Component*> components_;  // creation order; nullptr once gone until compaction
    std::vector<std::vector<GameObject*>> builds_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    bool inFrame_ = false;
    bool suspended_ = false;
    bool registryDirty_ = false;
};

}  // namespace engine
