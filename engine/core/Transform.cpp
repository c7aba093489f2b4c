#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject_->parent_;
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent) {
    GameObject* self = gameObject_;
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    if (target == self->parent_ && (target || self->scene_)) {
        SetAsLastSibling();
        return;
    }
    if (target && newParent->IsChildOf(this)) return;  // would make a cycle
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = self->parent_) {
        auto it = std::find_if(p->children_.begin(), p->children_.end(),
                               [&](const std::unique_ptr<GameObject>& c) { return c.get() == self; });
        owned = std::move(*it);
        p->children_.erase(it);
    } else if (self->scene_) {
        owned = self->scene_->TakeRoot(self);
    }
    self->parent_ = target;
    if (target) {
        self->scene_ = target->scene_;
        target->children_.push_back(std::move(owned));
    } else {
        Scene* scene = self->scene_ ? self->scene_ : SceneManager::GetActiveScene();
        self->scene_ = scene;
        scene->AddRoot(std::move(owned));
    }
    self->RefreshActiveInHierarchy();
}

size_t Transform::childCount() const { return gameObject_->children_.size(); }

Transform* Transform::GetChild(size_t index) const {
    auto& c = gameObject_->children_;
    return index < c.size() ? c[index]->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    GameObject* self = gameObject_;
    auto& siblings = self->parent_ ? self->parent_->children_ : self->scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == self) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* self = gameObject_;
    if (!self->parent_ && !self->scene_) return;
    auto& siblings = self->parent_ ? self->parent_->children_ : self->scene_->roots_;
    int from = GetSiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from < 0 || from == to) return;
    auto owned = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        Transform* next = nullptr;
        for (auto& child : current->gameObject_->children_)
            if (child->name() == name) {
                next = child->transform();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    sizeChanged.Raise();
}
void Transform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    sizeChanged.Raise();
}
void Transform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    sizeChanged.Raise();
}
void Transform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    sizeChanged.Raise();
}

}  // namespace engine
