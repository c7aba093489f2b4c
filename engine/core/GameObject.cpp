/*
 * Builds and maintains the tree of objects: Create links a new object to its parent or to the
 * active scene, and the other methods keep the state derived from that tree consistent.
 * activeInHierarchy_ caches activeSelf_ combined with the parent's cached value, so changes travel
 * from parent to children. Engine is told only after the links or flags are stored. Destroy just
 * passes the request on to Engine, which holds the destruction queues.
 */
#include "engine/core/GameObject.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        raw->parent_ = p;
        raw->scene_ = p->scene_;
        // activeSelf_ starts true, so the parent's state alone decides: a child created under an
        // inactive parent starts inactive.
        raw->activeInHierarchy_ = p->activeInHierarchy_;
        p->children_.push_back(std::move(owned));
    } else {
        Scene* scene = SceneManager::GetActiveScene();
        raw->scene_ = scene;
        scene->AddRoot(std::move(owned));
    }
    Engine::Get().OnObjectCreated(raw);
    return raw;
}

GameObject* GameObject::Find(std::string_view name) {
    std::function<GameObject*(GameObject*)> search = [&](GameObject* o) -> GameObject* {
        // An inactive or doomed object hides its whole subtree, so the search goes no deeper.
        if (!o->activeInHierarchy_ || o->destroyRequested_) return nullptr;
        if (o->name_ == name) return o;
        for (auto& child : o->children_)
            if (GameObject* found = search(child.get())) return found;
        return nullptr;
    };
    for (Scene* scene : SceneManager::loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (GameObject* found = search(root)) return found;
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer must be set before OnComponentAdded, since the component may awaken inside
    // that call.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    Engine::Get().OnComponentAdded(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) {
        // Moved under a new parent with the same state: the children may still differ.
        for (auto& child : children_) child->RefreshActiveInHierarchy();
        return;
    }
    activeInHierarchy_ = now;
    if (now)
        Engine::Get().OnActivated(this);
    else
        Engine::Get().OnDeactivated(this);
    // Children read this object's activeInHierarchy_, so they are refreshed after it is stored.
    // The index and the fresh size keep this loop valid if children_ grows during the calls.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInHierarchy();
}

void GameObject::MarkDestroyRequested() {
    destroyRequested_ = true;
    for (auto& child : children_) child->MarkDestroyRequested();
}

void Destroy(GameObject* object) {
    if (object) Engine::Get().RequestDestroy(object);
}

void Destroy(Component* component) {
    if (component) Engine::Get().RequestDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent()) root = root->parent();
    if (root != object)
        Log::Warning("DontDestroyOnLoad only works for root objects: keeping the root of " + object->name());
    Scene* keep = SceneManager::dontDestroyOnLoadScene();
    if (root->scene() == keep) return;
    // The local owner keeps the tree alive between the two scenes. Each object stores its own
    // scene_, hence the walk over all descendants.
    auto owned = root->scene()->TakeRoot(root);
    std::function<void(GameObject*)> rescene = [&](GameObject* o) {
        o->scene_ = keep;
        for (auto& c : o->children_) rescene(c.get());
    };
    rescene(root);
    keep->AddRoot(std::move(owned));
}

}  // namespace engine
