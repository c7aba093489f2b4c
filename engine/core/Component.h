#pragma once
// Base of every behaviour attached to a GameObject. Hooks, in lifecycle order:
//   Awake        once, when the object is first active (for objects built by a scene layout or a
//                prefab: after the builder has set every field, parents before children)
//   OnEnable     each time the component becomes enabled on an active object
//   Start        once, before the first Update, on the first frame the component is active
//   Update, LateUpdate   every frame while active and enabled
//   OnDisable    each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy    once, when the destruction takes effect (end of frame); only if it was awakened
//   OnApplicationPause(bool), OnApplicationQuit   to every live component
// Components are owned by their GameObject; copying is deleted.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Task.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
    [[nodiscard]] Transform* transform() const;
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const;
    // True from the call of Destroy on it or its object until it is gone.
    [[nodiscard]] bool destroyRequested() const;

    // Runs the task at once up to its first wait. On an inactive object nothing starts, an error is
    // logged and the handle is invalid.
    CoroutineHandle StartCoroutine(Task task);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Expires when the component is destroyed; see Guard().
    [[nodiscard]] std::weak_ptr<void> lifetimeToken() const { return alive_; }

    // Tags that a layer above sets on its base classes (engine/ui/UiRole.h), so that the walks of
    // every frame find its kinds of component without a dynamic_cast per component.
    [[nodiscard]] uint32_t roles() const { return roles_; }

  protected:
    void AddRole(uint32_t role) { roles_ |= role; }

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered, OnDisable pending
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    size_t registryIndex_ = static_cast<size_t>(-1);
    uint32_t roles_ = 0;
};

}  // namespace engine
