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

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    [[nodiscard]] constexpr Vector2 Apply(Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    [[nodiscard]] constexpr Vector2 ApplyVector(Vector2 v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    // (*this) after o: first o, then this.
    [[nodiscard]] constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] Affine2 Inverse() const;
    [[nodiscard]] static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    [[nodiscard]] static Affine2 Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Rotation in degrees, counter-clockwise.
    [[nodiscard]] static Affine2 Rotate(float degrees);
    // The rotation angle and the lengths of the axes (for renderers that draw rotated quads).
    [[nodiscard]] float rotationDegrees() const;
    [[nodiscard]] Vector2 axisScale() const;
};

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

    // 3D part. The local position's x and y are the pivot's place in the parent's rectangle space:
    // the anchor reference point plus the anchored position, so setting one moves the other.
    [[nodiscard]] Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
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
    [[nodiscard]] Vector3 anchoredPosition3D() const {
        return {anchoredPosition_.x, anchoredPosition_.y, z_};
    }
    [[nodiscard]] Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
    void SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v) { pivot_ = v; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    void SetAnchoredPosition3D(Vector3 v) {
        anchoredPosition_ = v.xy();
        z_ = v.z;
    }
    void SetSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors (layout units).
    [[nodiscard]] Vector2 offsetMin() const;
    [[nodiscard]] Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Width or height made `size` keeping the anchors (the size delta absorbs the difference).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches to the parent's edges with the given insets (anchors 0..1).
    void StretchToParent(Vector2 insetMin = {}, Vector2 insetMax = {});

    // The rectangle in local space, relative to the pivot: (-pivot * size, size). Its size is the
    // parent's size times the anchor span plus the size delta; a root's parent size is zero.
    [[nodiscard]] Rect rect() const;
    [[nodiscard]] Vector2 size() const { return SizeIn(parentSize()); }
    [[nodiscard]] Vector2 SizeIn(Vector2 parentSize) const;
    // Local to parent space, given the parent's local rectangle.
    [[nodiscard]] Affine2 LocalToParent(const Rect& parentRect) const;

    // World space is the space of the topmost ancestor (for UI: the canvas's own space).
    [[nodiscard]] Affine2 localToWorld() const;
    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 world);
    [[nodiscard]] Vector2 TransformPoint(Vector2 local) const { return localToWorld().Apply(local); }
    [[nodiscard]] Vector2 InverseTransformPoint(Vector2 world) const {
        return localToWorld().Inverse().Apply(world);
    }
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    void GetWorldCorners(Vector2 corners[4]) const;

    // Raised after the rectangle's size changed through a setter of this transform or of an
    // ancestor it stretches with.
    Event<> sizeChanged;

  private:
    friend class GameObject;
    GameObject* gameObject_;
    void NotifySizeChanged();
    [[nodiscard]] Vector2 parentSize() const;
    [[nodiscard]] Vector2 anchorReference(const Rect& parentRect) const;

    float z_ = 0;
    Vector3 localScale_{1, 1, 1};
    float localEulerZ_ = 0;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
