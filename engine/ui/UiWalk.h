#pragma once
// The walk over the root canvases that drawing and hit tests share: active objects depth first
// in sibling order, each object before its children, with the local-to-device map, the fade
// groups' alpha and input blocking, and the clip of RectMask2Ds carried down the tree. Device
// pixels are the screen's, with the origin at the top-left and y down.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class DrawList;
class Graphic;

class UiWalk {
  public:
    // Appends every visible graphic of every root canvas to the list (which it clears first, with
    // the screen as its viewport).
    static void BuildDrawList(DrawList& list);
    // Graphics under a screen point (pixels, y up) that take hit tests, topmost first: raycast
    // targets inside their masks, under enabled canvases and fade groups that block input.
    [[nodiscard]] static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
};

}  // namespace engine
