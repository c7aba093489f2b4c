#pragma once
// Clips the drawing and the hit tests of everything under its object to its rectangle.
#include "engine/core/Component.h"
#include "engine/ui/UiRole.h"

namespace engine {

class RectMask2D : public Component {
  public:
    RectMask2D() { AddRole(UiRole::kRectMask); }
};

}  // namespace engine
