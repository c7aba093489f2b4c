/*
 * Measures and places the children of row, column and grid groups. Size queries and SetLayout both
 * start from LayoutChildren, so a child left out there neither takes space nor gets moved. The
 * queries only read, adding padding and spacing to child or cell sizes, while SetLayout divides
 * the group's current size and hands each rectangle to PlaceChild. The group's own size must
 * therefore be settled before SetLayout runs.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {
namespace {
float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

// Keeps the transform's child order, which becomes the order of placement. A child already marked
// for destruction is skipped, so its slot closes up before the object is gone.
std::vector<Transform*> LayoutGroup::LayoutChildren() const {
    std::vector<Transform*> out;
    const Transform* t = transform();
    for (size_t i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        if (c->gameObject()->activeSelf() && !c->gameObject()->destroyRequested() &&
            !LayoutUtility::Ignored(c))
            out.push_back(c);
    }
    return out;
}

void LayoutGroup::PlaceChild(Transform* /*parent*/, Transform* child, float x, float yDown, float w,
                             float h) {
    child->SetAnchors({0, 1}, {0, 1});
    const Vector2 pivot = child->pivot();
    child->SetSizeDelta({w, h});
    // The child keeps its own pivot, so the offset from the top-left anchor has to include it: x
    // 10, width 100 and pivot.x 0.5 give 60. The vertical part is negated because anchored y grows
    // upwards: yDown 20, height 40 and pivot.y 0.5 give -40.
    child->SetAnchoredPosition({x + w * pivot.x, -(yDown + h * (1 - pivot.y))});
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Relies on the anchors being numbered in rows of three: value 5 gives 5 % 3 = 2, so 1.0
    // across, and 5 / 3 = 1, so 0.5 down.
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float HorizontalOrVerticalLayoutGroup::Preferred(int axis) const {
    const int main = vertical_ ? 1 : 0;
    const auto children = LayoutChildren();
    float total = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    float along = 0, across = 0;
    for (Transform* c : children) {
        const float p = LayoutUtility::GetPreferredSize(c, axis);
        along += p;
        across = std::max(across, p);
    }
    if (axis == main) {
        // The empty check matters because size() - 1 is unsigned and would wrap to a huge spacing.
        if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
        return total + along;
    }
    return total + across;
}

float HorizontalOrVerticalLayoutGroup::LayoutPreferredWidth() const {
    return Preferred(0);
}
float HorizontalOrVerticalLayoutGroup::LayoutPreferredHeight() const {
    return Preferred(1);
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    const auto children = LayoutChildren();
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    const Vector2 size = transform()->size();
    const float inner[2] = {size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    std::vector<float> lengths(children.size());
    std::vector<float> flex(children.size());
    float sum = spacing * static_cast<float>(children.size() - 1);
    float flexSum = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        // An uncontrolled child counts with its current length, and PlaceChild later writes that
        // same length back.
        lengths[i] = control[main] ? LayoutUtility::GetPreferredSize(children[i], main)
                                   : Axis(children[i]->size(), main);
        flex[i] = LayoutUtility::GetFlexibleSize(children[i], main);
        if (expand[main]) flex[i] = std::max(flex[i], 1.0f);
        sum += lengths[i];
        flexSum += flex[i];
    }
    const float extra = inner[main] - sum;
    float start = 0;
    // Free space goes to the children by flexible weight: with 300 inside, lengths 50 and 100 and
    // spacing 10, extra is 140, and equal weights give 120 and 170. If nothing can grow, the whole
    // row shifts by the alignment instead. With no free space, children keep their lengths from
    // the start edge and may run past the end.
    if (extra > 0 && control[main] && flexSum > 0) {
        for (size_t i = 0; i < children.size(); ++i) lengths[i] += extra * flex[i] / flexSum;
    } else if (extra > 0) {
        start = extra * AlignmentOnAxis(main);
    }

    float pos = start;
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* c = children[i];
        float crossLength = Axis(c->size(), cross);
        if (control[cross])
            crossLength = expand[cross] ? inner[cross]
                                        : std::min(inner[cross], LayoutUtility::GetPreferredSize(c, cross));
        else if (expand[cross])
            crossLength = Axis(c->size(), cross);
        // An uncontrolled child larger than the inner size makes this negative, so a centred one
        // sticks out equally on both sides.
        const float crossPos = (inner[cross] - crossLength) * AlignmentOnAxis(cross);
        const float x = padding.left + (main == 0 ? pos : crossPos);
        const float y = padding.top + (main == 1 ? pos : crossPos);
        PlaceChild(transform(), c, x, y, main == 0 ? lengths[i] : crossLength,
                   main == 1 ? lengths[i] : crossLength);
        pos += lengths[i] + spacing;
    }
}

int GridLayoutGroup::Columns(float width) const {
    if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
    const float inner = width - padding.left - padding.right;
    // One spacing is added because n cells have only n - 1 gaps: inner 320, cell 100 and spacing
    // 10 give 330 / 110 = 3. The small constant keeps rounding from losing a column that fits
    // exactly; the minimum of 1 keeps the row divisions valid.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

float GridLayoutGroup::LayoutPreferredWidth() const {
    // A flexible grid takes its column count from its width, so it can only report the width it
    // has.
    if (constraint != Constraint::FixedColumnCount) return transform()->size().x;
    const int cols = Columns(0);
    return padding.left + padding.right + cellSize.x * static_cast<float>(cols) +
           spacing.x * static_cast<float>(cols - 1);
}

float GridLayoutGroup::LayoutPreferredHeight() const {
    const int n = static_cast<int>(LayoutChildren().size());
    const int cols = Columns(transform()->size().x);
    // Rounds up, so 7 children in 3 columns need 3 rows. The result depends on the current width,
    // which must be set first.
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    return padding.top + padding.bottom + cellSize.y * static_cast<float>(rows) +
           spacing.y * static_cast<float>(std::max(0, rows - 1));
}

void GridLayoutGroup::SetLayout() {
    const auto children = LayoutChildren();
    if (children.empty()) return;
    const Vector2 size = transform()->size();
    const int n = static_cast<int>(children.size());
    // Capped at the child count so that alignment uses the columns really filled: 2 children where
    // 5 would fit are centred as a block of 2.
    const int cols = std::min(Columns(size.x), n);
    const int rows = (n + cols - 1) / cols;
    const float blockW = cellSize.x * static_cast<float>(cols) + spacing.x * static_cast<float>(cols - 1);
    const float blockH = cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1);
    const float innerW = size.x - padding.left - padding.right;
    const float innerH = size.y - padding.top - padding.bottom;
    // A block too large for the inner area starts at the padding, whatever the alignment.
    const float x0 = padding.left + std::max(0.0f, innerW - blockW) * AlignmentOnAxis(0);
    const float y0 = padding.top + std::max(0.0f, innerH - blockH) * AlignmentOnAxis(1);
    for (int i = 0; i < n; ++i) {
        const int col = i % cols, row = i / cols;
        PlaceChild(transform(), children[static_cast<size_t>(i)],
                   x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
                   y0 + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

}  // namespace engine
