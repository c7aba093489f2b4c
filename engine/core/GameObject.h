#pragma once
// An object of a scene: a name, an active flag, a Transform, components and children in sibling
// order. Objects are owned by their parent, roots by their scene; everything else holds plain
// pointers. Destroy() takes effect at the end of the frame. Copying is deleted.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Engine;
class GameObject;
void DontDestroyOnLoad(GameObject* object);

class GameObject {
  public:
    // Creates an object under parent, or as a root of the active scene (the scene being built,
    // while a layout runs). Inside a scene layout or a prefab its components awaken when the
    // builder returns; elsewhere each component awakens as it is added, if the object is active.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The first active object with this name in any loaded scene; nullptr when none.
    [[nodiscard]] static GameObject* Find(std::string_view name);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    [[nodiscard]] Transform* transform() { return &transform_; }
    [[nodiscard]] const Transform* transform() const { return &transform_; }
    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] Scene* scene() const { return scene_; }
    [[nodiscard]] bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }

    // Searches this object, then its descendants depth first in sibling order.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend void DontDestroyOnLoad(GameObject* object);

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void MarkDestroyRequested();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool building_ = false;  // created by a layout or prefab that has not returned yet
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{this};
};

// Destruction at the end of the current frame (or of the next one, outside a frame).
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keeps the root of this object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
