/*
 * Runs the frame loop and delivers the lifecycle hooks of the components, which it tracks in one
 * registry. New components are awakened at once, at the end of a build, or when their object
 * becomes active. Destroy requests are queued and carried out late in the frame: the hooks run
 * first, then the objects are deleted. Hooks can add or remove components during a walk, so loops
 * go by index and removal from the registry leaves a null slot until CompactRegistry runs.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

// Queued main-thread work and coroutines come before Start and Update, and end-of-frame coroutines
// come after rendering. Pending scene loads wait until inFrame_ is off, and the second destroy
// pass clears what they queued.
void Engine::RunFrame(double dt) {
    inFrame_ = true;
    Time::BeginFrame(dt);
    MainThread::Drain();
    beginFrame.Raise();
    SceneManager::AdvanceBackgroundLoads();
    coroutines_.ResumePass();
    // The size is read again on each turn, so a component awakened by another's Start gets its own
    // Start in this same frame.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->awakened_ && !c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) {
            // Set before the call, so that Start is not delivered again if it throws or leads back
            // here.
            c->started_ = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->Update();
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    render.Raise();
    coroutines_.EndOfFramePass();
    ProcessDestroyQueue();
    CompactRegistry();
    inFrame_ = false;
    SceneManager::ProcessPendingLoads();
    ProcessDestroyQueue();
}

void Engine::Run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!Application::quitRequested()) {
        pump.Raise();
        // A pump handler may have asked to quit, in which case no further frame runs.
        if (Application::quitRequested()) break;
        const auto now = clock::now();
        if (suspended_) {
            // Moving last along keeps the suspended time out of the first dt after resuming.
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            continue;
        }
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall advances the game by at most a quarter of a second: a gap of 2 s counts as
        // 0.25 s.
        RunFrame(std::min(dt, 0.25));
        const int target = Application::targetFrameRate();
        if (target > 0) {
            // The deadline counts from the start of the frame, so its work is part of the
            // interval: at 50 frames per second, 5 ms of work leaves about 15 ms of sleep.
            auto next = now + std::chrono::duration_cast<clock::duration>(
                                  std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(next);
        }
    }
    DeliverQuit();
}

void Engine::SetPaused(bool paused) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->destroyed_) c->OnApplicationPause(paused);
}

void Engine::DeliverQuit() {
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->destroyed_) c->OnApplicationQuit();
    // Saved after the quit hooks, so that preferences they change are included.
    PlayerPrefs::SaveIfChanged();
}

size_t Engine::liveComponentCount() const {
    return static_cast<size_t>(std::count_if(components_.begin(), components_.end(),
                                             [](const Component* c) { return c && !c->destroyed_; }));
}

// Builds can nest, so each one has its own list on a stack.
void Engine::BeginBuild() {
    builds_.emplace_back();
}

void Engine::EndBuild() {
    // The list leaves the stack before anything is awakened, so objects created by an Awake do not
    // join this finished build.
    std::vector<GameObject*> built = std::move(builds_.back());
    builds_.pop_back();
    std::unordered_set<GameObject*> set(built.begin(), built.end());
    // The marks must all be cleared first, because AwakenTree stops at an object that is still
    // building.
    for (GameObject* o : built) o->building_ = false;
    for (GameObject* o : built) {
        bool nested = false;
        // Only the topmost built objects start a walk. If A holds B and both were built, A's walk
        // reaches B after A's own components.
        for (GameObject* p = o->parent_; p; p = p->parent_)
            if (set.count(p)) {
                nested = true;
                break;
            }
        if (!nested) AwakenTree(o);
    }
}

void Engine::AwakenTree(GameObject* o) {
    if (o->destroyRequested_ || !o->activeInHierarchy_ || o->building_) return;
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!c->awakened_ && !c->destroyRequested_) AwakenComponent(c);
        if (o->destroyRequested_) return;  // destroyed during its own awakening: children stay asleep
    }
    for (size_t i = 0; i < o->children_.size(); ++i) AwakenTree(o->children_[i].get());
}

void Engine::OnObjectCreated(GameObject* object) {
    if (!builds_.empty()) {
        object->building_ = true;
        builds_.back().push_back(object);
    }
}

void Engine::OnComponentAdded(Component* c) {
    c->registryIndex_ = components_.size();
    components_.push_back(c);
    GameObject* o = c->gameObject_;
    if (!builds_.empty()) {
        // An existing object that gains a component during a build joins it too, so that the new
        // component's Awake waits for EndBuild.
        if (!o->building_) {
            o->building_ = true;
            builds_.back().push_back(o);
        }
        return;
    }
    // On an inactive object the component stays asleep until OnActivated awakens it.
    if (o->building_ || !o->activeInHierarchy_ || o->destroyRequested_) return;
    AwakenComponent(c);
}

void Engine::AwakenComponent(Component* c) {
    // Marked first, so that activating the object from inside Awake does not awaken the component
    // twice.
    c->awakened_ = true;
    c->Awake();
    if (c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_) EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
    // enabledCalled_ pairs the hooks: a second enable does nothing until DisableComponent has
    // delivered OnDisable.
    if (c->enabledCalled_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) return;
    c->enabledCalled_ = true;
    c->OnEnable();
}

void Engine::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
}

void Engine::OnActivated(GameObject* o) {
    if (o->building_) return;
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awakened_)
            AwakenComponent(c);
        else
            EnableComponent(c);
    }
}

void Engine::OnDeactivated(GameObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        DisableComponent(c);
        // Deactivating the object stops its coroutines, while disabling a single component leaves
        // them running.
        coroutines_.StopAll(c);
    }
}

void Engine::RequestDestroy(GameObject* o) {
    if (o->destroyRequested_) return;
    o->MarkDestroyRequested();
    destroyObjects_.push_back(o);
}

void Engine::RequestDestroy(Component* c) {
    if (c->destroyRequested_ || c->destroyed_) return;
    c->destroyRequested_ = true;
    destroyComponents_.push_back(c);
}

// The hooks run while the lifetime token is still valid. destroyed_ is set before the coroutines
// are stopped, so StartCoroutine refuses new ones from then on.
void Engine::NotifyDestroy(Component* c) {
    if (c->destroyed_) return;
    if (c->awakened_) {
        DisableComponent(c);
        c->OnDestroy();
    }
    c->destroyed_ = true;
    c->alive_.reset();
    coroutines_.StopAll(c);
    Unregister(c);
}

void Engine::NotifyDestroyTree(GameObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) NotifyDestroy(o->components_[i].get());
    for (size_t i = 0; i < o->children_.size(); ++i) NotifyDestroyTree(o->children_[i].get());
}

void Engine::Unregister(Component* c) {
    // The slot is checked against the pointer, so a stale index cannot clear another component's
    // entry.
    if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
        components_[c->registryIndex_] = nullptr;
        registryDirty_ = true;
    }
    c->registryIndex_ = static_cast<size_t>(-1);
}

// Drops queued requests for objects and components under root, whose pointers would dangle once
// the tree is deleted.
void Engine::PurgePending(GameObject* root) {
    auto inside = [root](GameObject* o) { return o->transform()->IsChildOf(root->transform()); };
    std::erase_if(destroyObjects_, inside);
    std::erase_if(destroyComponents_, [&](Component* c) { return inside(c->gameObject_); });
}

// Purges after the hooks, since an OnDestroy may queue more requests inside the tree. The object
// is deleted before this returns if a parent or scene owned it.
void Engine::DestroyNow(GameObject* o) {
    o->MarkDestroyRequested();
    NotifyDestroyTree(o);
    PurgePending(o);
    if (GameObject* p = o->parent_) {
        std::erase_if(p->children_, [&](const std::unique_ptr<GameObject>& c) { return c.get() == o; });
    } else if (o->scene_) {
        o->scene_->TakeRoot(o);  // the returned owner deletes it here
    }
}

void Engine::DestroyRoots(Scene& scene) {
    auto roots = scene.GetRootGameObjects();
    // All roots are marked before the first hook runs, so an OnDestroy that looks at another root
    // sees it as going too.
    for (GameObject* o : roots) o->MarkDestroyRequested();
    for (GameObject* o : roots) NotifyDestroyTree(o);
    // OnDestroy may have created objects in this scene; those go too.
    while (!scene.roots_.empty()) {
        auto owned = std::move(scene.roots_.back());
        scene.roots_.pop_back();
        if (!owned->destroyRequested_) {
            owned->MarkDestroyRequested();
            NotifyDestroyTree(owned.get());
        }
        PurgePending(owned.get());
    }
}

void Engine::ProcessDestroyQueue() {
    // Repeats until both queues are empty, because OnDestroy may request further destruction.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Taking the queue away first lets hooks append to a fresh one without disturbing this
        // loop.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : components) {
            if (c->gameObject_->destroyRequested_) continue;  // goes with its object
            NotifyDestroy(c);
            auto& list = c->gameObject_->components_;
            std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        std::unordered_set<GameObject*> set(objects.begin(), objects.end());
        std::vector<GameObject*> roots;
        // Deleting a parent deletes its children, so if both are queued just the parent is kept.
        for (GameObject* o : objects) {
            bool nested = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (set.count(p)) nested = true;
            if (!nested) roots.push_back(o);
        }
        // Every hook of the batch runs before the first deletion, so an OnDestroy can still reach
        // the other objects in it.
        for (GameObject* o : roots) NotifyDestroyTree(o);
        for (GameObject* o : roots) {
            PurgePending(o);
            if (GameObject* p = o->parent_)
                std::erase_if(p->children_,
                              [&](const std::unique_ptr<GameObject>& c) { return c.get() == o; });
            else if (o->scene_)
                o->scene_->TakeRoot(o);
        }
    }
}

void Engine::CompactRegistry() {
    if (!registryDirty_) return;
    std::erase(components_, nullptr);
    // Closing the gaps moves components, so the stored indexes are renewed: in a, null, b the
    // index of b goes from 2 to 1.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
    registryDirty_ = false;
}

void Engine::Reset() {
    SceneManager::Reset();
    // Finishes queued destruction while the registry and scheduler still hold their entries; the
    // lists are emptied afterwards.
    ProcessDestroyQueue();
    coroutines_.Clear();
    components_.clear();
    builds_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    registryDirty_ = false;
    inFrame_ = false;
    suspended_ = false;
    pump.Clear();
    beginFrame.Clear();
    render.Clear();
    Time::Reset();
}

}  // namespace engine
