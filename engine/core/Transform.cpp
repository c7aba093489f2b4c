/*
 * Moves objects about the hierarchy and derives their rectangles and matrices on demand. Children
 * are owned by unique_ptr in the parent's list, or in the scene's root list, so reparenting and
 * reordering move ownership between or within these lists. Geometry is not cached: sizes,
 * positions and world matrices are computed by walking up the parents at each call. Setters that
 * change the size end in NotifySizeChanged, which passes the news down to stretched descendants.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject_->parent_;
    return p ? p->transform() : nullptr;
}

// Anchors, anchored position, scale and rotation stay as they are, so the object keeps its layout
// values and its place in the world may change.
void Transform::SetParent(Transform* newParent) {
    GameObject* self = gameObject_;
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    if (target == self->parent_ && (target || self->scene_)) {
        SetAsLastSibling();
        return;
    }
    // IsChildOf also counts the transform itself, so this refuses self-parenting as well as moving
    // under a descendant.
    if (target && newParent->IsChildOf(this)) return;  // would make a cycle
    // Holds the object between the two lists; without it, erasing the old slot would destroy the
    // object, and this transform with it.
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
    // Comes last, when parent_ and scene_ already have their new values.
    self->RefreshActiveInHierarchy();
}

size_t Transform::childCount() const {
    return gameObject_->children_.size();
}

Transform* Transform::GetChild(size_t index) const {
    auto& c = gameObject_->children_;
    return index < c.size() ? c[index]->transform() : nullptr;
}

// Needs a parent or a scene, since one of them supplies the list; SetSiblingIndex checks this
// before calling.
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
    // The target is the index after the move, clamped to the list. Moving A to 2 in A B C D first
    // leaves B C D, then inserts at 2 and gives B C A D.
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from < 0 || from == to) return;
    auto owned = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() {
    // The huge index relies on the clamp in SetSiblingIndex to land on the last place.
    SetSiblingIndex(1 << 30);
}

// Each name is matched against direct children only and the first match is final: if two children
// share a name, the second one's subtree is not tried. An empty path returns this transform.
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

Affine2 Affine2::Inverse() const {
    // A map that flattens the plane, such as a zero scale, has no inverse; the result is then the
    // identity. Otherwise the translation is the negated offset put through the inverted axes:
    // scale 2 with tx 10 gives scale 0.5 with tx -5.
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::Rotate(float degrees) {
    if (degrees == 0) return {};
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

float Affine2::rotationDegrees() const {
    // Measures the direction of the mapped x axis, so a map mirrored in x alone reads as 180
    // degrees.
    return std::atan2(b, a) * 180.0f / 3.14159265358979f;
}

Vector2 Affine2::axisScale() const {
    // Lengths carry no sign, so mirroring is lost here.
    return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)};
}

Vector2 Transform::parentSize() const {
    const Transform* p = parent();
    return p ? p->size() : Vector2{};
}

Vector2 Transform::SizeIn(Vector2 ps) const {
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect Transform::rect() const {
    const Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The pivot picks the point between the anchors: anchors 0.25 and 0.75 with pivot 0.5 give 0.5,
// which in a parent rectangle from -400 to 400 is x = 0.
Vector2 Transform::anchorReference(const Rect& pr) const {
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

Vector3 Transform::localPosition() const {
    const Transform* p = parent();
    const Vector2 ref = p ? anchorReference(p->rect()) : Vector2{};
    return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, z_};
}

void Transform::SetLocalPosition(Vector3 v) {
    const Transform* p = parent();
    const Vector2 ref = p ? anchorReference(p->rect()) : Vector2{};
    // Subtracts the same reference that localPosition adds, so the two stay inverse to each other.
    anchoredPosition_ = {v.x - ref.x, v.y - ref.y};
    z_ = v.z;
}

Affine2 Transform::LocalToParent(const Rect& parentRect) const {
    const Vector2 pos = anchorReference(parentRect) + anchoredPosition_;
    // Scale applies first, then rotation, both about the pivot, which is the local origin. Neither
    // factor has a translation, so tx and ty can simply be set afterwards.
    Affine2 m = Affine2::Rotate(localEulerZ_) * Affine2::Scale({localScale_.x, localScale_.y});
    m.tx = pos.x;
    m.ty = pos.y;
    return m;
}

Affine2 Transform::localToWorld() const {
    const Transform* p = parent();
    if (!p) return LocalToParent({});
    return p->localToWorld() * LocalToParent(p->rect());
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    const Vector3 local = localPosition();
    if (!p) return local;
    // The local position is already in the parent's space, so the parent's matrix is applied and
    // not this transform's own.
    const Vector2 w = p->localToWorld().Apply(local.xy());
    return {w.x, w.y, local.z};
}

void Transform::SetPosition(Vector3 world) {
    const Transform* p = parent();
    const Vector2 local = p ? p->InverseTransformPoint(world.xy()) : world.xy();
    SetLocalPosition({local.x, local.y, world.z});
}

void Transform::GetWorldCorners(Vector2 corners[4]) const {
    const Affine2 m = localToWorld();
    const Rect r = rect();
    corners[0] = m.Apply({r.xMin(), r.yMin()});
    corners[1] = m.Apply({r.xMin(), r.yMax()});
    corners[2] = m.Apply({r.xMax(), r.yMax()});
    corners[3] = m.Apply({r.xMax(), r.yMin()});
}

Vector2 Transform::offsetMin() const {
    // With anchored position 20, size delta 100 and pivot 0.5, the minimum offset is -30 and the
    // maximum 70.
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 Transform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
            anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower edge and keeps the upper one. Taking offsets -30 and 70 to a minimum of -10
// gives delta 20: the anchored position goes from 20 to 30 and the size delta from 100 to 80, so
// the maximum is still 70.
void Transform::SetOffsetMin(Vector2 v) {
    const Vector2 delta = v - offsetMin();
    anchoredPosition_ += {delta.x * (1 - pivot_.x), delta.y * (1 - pivot_.y)};
    SetSizeDelta(sizeDelta_ - delta);
}

void Transform::SetOffsetMax(Vector2 v) {
    const Vector2 delta = v - offsetMax();
    anchoredPosition_ += {delta.x * pivot_.x, delta.y * pivot_.y};
    SetSizeDelta(sizeDelta_ + delta);
}

void Transform::SetSizeWithCurrentAnchors(int axis, float value) {
    const Vector2 ps = parentSize();
    Vector2 sd = sizeDelta_;
    // Axis 0 is the width; every other value means the height.
    if (axis == 0)
        sd.x = value - ps.x * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = value - ps.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

void Transform::StretchToParent(Vector2 insetMin, Vector2 insetMax) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    // Insets of 10 and 30 in a parent 200 wide give position -10 and size delta -40: a width of
    // 160 from -90 to 70, which is 10 and 30 from the edges.
    anchoredPosition_ = {(insetMin.x - insetMax.x) / 2, (insetMin.y - insetMax.y) / 2};
    sizeDelta_ = {-(insetMin.x + insetMax.x), -(insetMin.y + insetMax.y)};
    NotifySizeChanged();
}

void Transform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    NotifySizeChanged();
}

void Transform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    NotifySizeChanged();
}

void Transform::NotifySizeChanged() {
    sizeChanged.Raise();
    // Children that stretch along an axis change size with their parent.
    for (size_t i = 0; i < childCount(); ++i) {
        Transform* c = GetChild(i);
        if (c && (c->anchorMin_.x != c->anchorMax_.x || c->anchorMin_.y != c->anchorMax_.y))
            c->NotifySizeChanged();
    }
}

}  // namespace engine
