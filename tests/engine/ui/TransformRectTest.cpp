/*
 * Checks the geometry of rectangles in a parent and child pair: size and place from anchors, edge
 * offsets, conversion between local and world points, change notifications and sibling order. Most
 * tests take their objects from MakePair after creating a World, set inputs on the child's
 * transform and read the derived values straight back. No frames are run, so the values must be up
 * to date as soon as a setter returns.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "support/World.h"

using namespace engine;

namespace {
// Scaling and rotation leave small float errors, so points are compared within this tolerance.
constexpr float kEps = 1e-3f;

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
}

struct Parent {
    GameObject* root;
    GameObject* child;
};

Parent MakePair() {
    auto* root = GameObject::Create("Root");
    root->transform()->SetSizeDelta({1000, 500});
    root->transform()->SetPivot({0, 0});  // the parent's rectangle runs from (0, 0) to (1000, 500)
    // The child keeps its default anchors and pivot at the centre and its default size of 100 x
    // 100, which the rotation test relies on.
    auto* child = GameObject::Create("Child", root->transform());
    return {root, child};
}
}  // namespace

// Size and place of a child's rectangle inside a 1000 x 500 parent, by anchors, pivot, anchored
// position and size delta.
TEST(TransformRect, SizeAndPositionFollowAnchorsAndPivot) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vector2 size, localPosition;
        Rect rect;
    };
    // Size is the parent's size times the anchor span, plus sizeDelta: 1000 * 1 - 40 = 960. The
    // local position is the anchor point plus the anchored position: top-left is (0, 500), and
    // adding (30, -40) gives (30, 460). The rectangle starts at minus pivot times size, so a top
    // pivot on a height of 100 gives y = -100.
    const Case cases[] = {
        {"point anchors at the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {100, 50},
         {510, 270},
         {-50, -25, 100, 50}},
        {"stretched fully",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {1000, 500},
         {500, 250},
         {-500, -250, 1000, 500}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {960, 480},
         {500, 250},
         {-480, -240, 960, 480}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {30, -40},
         {200, 100},
         {200, 100},
         {30, 460},
         {0, -100, 200, 100}},
        {"horizontal stretch along the bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {-100, 80},
         {900, 80},
         {500, 10},
         {-450, 0, 900, 80}},
    };
    test::World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [root, child] = MakePair();
        Transform* t = child->transform();
        t->SetAnchors(c.anchorMin, c.anchorMax);
        t->SetPivot(c.pivot);
        t->SetAnchoredPosition(c.anchored);
        t->SetSizeDelta(c.sizeDelta);
        ExpectNear(t->size(), c.size);
        ExpectNear(t->localPosition().xy(), c.localPosition);
        EXPECT_EQ(t->rect(), c.rect);
        (void)root;
    }
}

TEST(TransformRect, OffsetsMoveEdgesAndSetLocalPositionMovesTheAnchoredPosition) {
    test::World world;
    auto [root, child] = MakePair();
    Transform* t = child->transform();
    t->SetAnchors({0, 0}, {1, 1});
    t->SetOffsetMin({10, 20});
    t->SetOffsetMax({-30, -40});
    ExpectNear(t->offsetMin(), {10, 20});
    ExpectNear(t->offsetMax(), {-30, -40});
    // The offsets pull all four edges inwards: 1000 - 10 - 30 = 960 and 500 - 20 - 40 = 440.
    ExpectNear(t->size(), {960, 440});
    // The pivot is the middle of the rectangle, half its size beyond the lower-left corner at (10,
    // 20).
    ExpectNear(t->localPosition().xy(), {10 + 480, 20 + 220});

    t->SetLocalPosition({100, 100, 5});
    // The anchor reference for a centred pivot is the parent's centre, (500, 250), so the anchored
    // position becomes (-400, -150). Depth passes through unchanged.
    ExpectNear(t->anchoredPosition(), {100 - 500, 100 - 250});
    EXPECT_FLOAT_EQ(t->anchoredPosition3D().z, 5);
    (void)root;
}

TEST(TransformRect, WorldAndLocalPointsRoundTripThroughScaleAndRotation) {
    test::World world;
    auto [root, child] = MakePair();
    Transform* t = child->transform();
    t->SetAnchoredPosition({100, 0});
    t->SetLocalScale({2, 2, 1});
    t->SetLocalEulerZ(90);
    // The child's pivot sits at (600, 250) in the root's space; local x runs up, local y left.
    ExpectNear(t->position().xy(), {600, 250});
    // Scale comes first, then rotation, then position: (10, 0) becomes (20, 0), turns into (0, 20)
    // and lands on (600, 270).
    ExpectNear(t->TransformPoint({10, 0}), {600, 270});
    ExpectNear(t->TransformPoint({0, 10}), {580, 250});
    // The way back undoes this in reverse: the offset (-20, 20) turns into (20, 20) and is halved
    // to (10, 10).
    ExpectNear(t->InverseTransformPoint({580, 270}), {10, 10});

    t->SetPosition({0, 0, 0});
    ExpectNear(t->position().xy(), {0, 0});
    Vector2 corners[4];
    // Puts the pivot back where it was, because the corners below are worked out from (600, 250).
    t->SetPosition({600, 250, 0});
    t->GetWorldCorners(corners);  // 100 x 100 rectangle, scaled twice and turned a quarter
    // Corner 0 is the lower-left one in local space: (-50, -50) scales to (-100, -100) and turns
    // into (100, -100). Corner 2 is the opposite one, so its offset is (-100, 100).
    ExpectNear(corners[0], {700, 150});
    ExpectNear(corners[2], {500, 350});
    (void)root;
}

TEST(TransformRect, SizeChangedReachesChildrenThatStretch) {
    test::World world;
    auto [root, child] = MakePair();
    auto* fixed = GameObject::Create("Fixed", root->transform());
    child->transform()->SetAnchors({0, 0}, {1, 1});
    child->transform()->SetSizeDelta({0, 0});
    int stretched = 0, notStretched = 0, own = 0;
    // Connected only after the anchors and sizes are set, so the counters see nothing of the
    // setup.
    auto c1 = child->transform()->sizeChanged.Connect([&] { ++stretched; });
    auto c2 = fixed->transform()->sizeChanged.Connect([&] { ++notStretched; });
    auto c3 = root->transform()->sizeChanged.Connect([&] { ++own; });
    root->transform()->SetSizeDelta({800, 500});
    root->transform()->SetSizeDelta({800, 500});  // no change, no notification
    EXPECT_EQ(own, 1);
    EXPECT_EQ(stretched, 1);
    // The fixed child has point anchors, so its size does not depend on the parent's, even though
    // its place does.
    EXPECT_EQ(notStretched, 0);
    ExpectNear(child->transform()->size(), {800, 500});
}

TEST(TransformRect, SiblingOrderIsChangedBySetSiblingIndex) {
    test::World world;
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", root->transform());
    auto* b = GameObject::Create("B", root->transform());
    auto* c = GameObject::Create("C", root->transform());
    a->transform()->SetAsLastSibling();
    // The order is now B, C, A.
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject(), b);
    EXPECT_EQ(root->transform()->GetChild(2)->gameObject(), a);
    c->transform()->SetAsFirstSibling();
    // Moving C to the front gives C, B, A.
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 0);
}
