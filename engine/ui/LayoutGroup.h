#pragma once
// Base of the layout groups: places the active children of its object (those not ignoring
// layout) inside its rectangle less the padding. Layout runs in every UI update, children's
// groups before their parents' for preferred sizes and parents before children for placement.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRole.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component, public ILayoutSource {
  public:
    LayoutGroup() { AddRole(UiRole::kLayoutGroup); }
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children in the current rectangle.
    virtual void SetLayout() = 0;
    [[nodiscard]] std::vector<Transform*> LayoutChildren() const;

  protected:
    // Puts a child's rectangle at (x, y) from the group's top-left inner corner, y growing
    // downwards, with the given size (anchors and pivot become top-left).
    static void PlaceChild(Transform* parent, Transform* child, float x, float yDown, float w, float h);
    // Alignment fraction of the free space along an axis (0 start, 0.5 middle, 1 end).
    [[nodiscard]] float AlignmentOnAxis(int axis) const;
};

// Children in a row (horizontal) or a column (vertical), with spacing between them.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetLayout() override;
    [[nodiscard]] float LayoutPreferredWidth() const override;
    [[nodiscard]] float LayoutPreferredHeight() const override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    [[nodiscard]] float Preferred(int axis) const;
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Children in cells of a fixed size, filling rows left to right (or a fixed column count).
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible, FixedColumnCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    [[nodiscard]] float LayoutPreferredWidth() const override;
    [[nodiscard]] float LayoutPreferredHeight() const override;

  private:
    [[nodiscard]] int Columns(float width) const;
};

}  // namespace engine
