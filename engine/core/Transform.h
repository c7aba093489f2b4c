#pragma once
// Position of a GameObject: the 3D local position, scale and z rotation, and the rectangle of the
// 2D UI (anchors, pivot, anchored position, size), in the parent's space with y growing upwards.
// Also the face of the hierarchy: parent, children in sibling order. Owned by its GameObject.
#include <cstddef>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject* gameObject() const { return gameObject_; }

    // Hierarchy.
    [[nodiscard]] Transform* parent() const;
    // Moves the object under newParent (nullptr: a root of its scene), as its last child.
    void SetParent(Transform* newParent);
    [[nodiscard]] size_t childCount() const;
    [[nodiscard]] Transform* GetChild(size_t index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name, or by a path of names separated by '/'; nullptr when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;

    // 3D part.
    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    // Rotation about z, degrees, counter-clockwise.
    [[nodiscard]] float localEulerZ() const { return localEulerZ_; }
    void SetLocalEulerZ(float degrees) { localEulerZ_ = degrees; }

    // Rectangle part. The anchored position is the pivot's offset from the anchor reference point
    // and shares its z with localPosition.
    [[nodiscard]] Vector2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vector2 anchorMax() const { return anchorMax_; }
    [[nodiscard]] Vector2 pivot() const { return pivot_; }
    [[nodiscard]] Vector2 anchoredPosition() const { return anchoredPosition_; }
    [[nodiscard]] Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z}; }
    [[nodiscard]] Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v) { pivot_ = v; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    void SetAnchoredPosition3D(Vector3 v) {
        anchoredPosition_ = v.xy();
        localPosition_.z = v.z;
    }
    void SetSizeDelta(Vector2 v);

    // Raised after the rectangle's size changed through this transform's setters.
    Event<> sizeChanged;

private:
    friend class GameObject;
    GameObject* gameObject_;
    Vector3 localPosition_{};
    Vector3 localScale_{1, 1, 1};
    float localEulerZ_ = 0;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
