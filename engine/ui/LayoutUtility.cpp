/*
 * Answers the layout groups' size questions about one child, from its LayoutElement first and its
 * content second. Measuring can recurse: a nested group acting as the content source asks
 * GetPreferredSize about its own children. Nothing is cached, so each query reflects the current
 * components and sizes.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"

namespace engine {
namespace {
// A disabled element counts as absent, so its sizes and its ignoreLayout flag both stop applying.
const LayoutElement* ElementOf(const Transform* t) {
    const auto* e = t->gameObject()->GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}
const ILayoutSource* SourceOf(const Transform* t) {
    for (auto& c : t->gameObject()->components()) {
        if (!c->enabled() || c->destroyRequested()) continue;
        // The first enabled source in component order wins; later ones are not consulted.
        if (const auto* s = dynamic_cast<const ILayoutSource*>(c.get())) return s;
    }
    return nullptr;
}
float Axis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

bool LayoutUtility::Ignored(const Transform* t) {
    const LayoutElement* e = ElementOf(t);
    return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(const Transform* t, int axis) {
    const LayoutElement* e = ElementOf(t);
    const float v = e ? (axis == 0 ? e->minWidth : e->minHeight) : -1;
    return v >= 0 ? v : 0;
}

float LayoutUtility::GetPreferredSize(const Transform* t, int axis) {
    const LayoutElement* e = ElementOf(t);
    const float set = e ? (axis == 0 ? e->preferredWidth : e->preferredHeight) : -1;
    float v = 0;
    if (set >= 0) {
        v = set;
    } else if (const ILayoutSource* s = SourceOf(t)) {
        v = axis == 0 ? s->LayoutPreferredWidth() : s->LayoutPreferredHeight();
    } else {
        v = Axis(t->size(), axis);
    }
    // The minimum also raises an explicit preferred size: preferred 50 with minimum 80 gives 80.
    return std::max(v, GetMinSize(t, axis));
}

float LayoutUtility::GetFlexibleSize(const Transform* t, int axis) {
    const LayoutElement* e = ElementOf(t);
    const float v = e ? (axis == 0 ? e->flexibleWidth : e->flexibleHeight) : -1;
    return v > 0 ? v : 0;
}

}  // namespace engine
