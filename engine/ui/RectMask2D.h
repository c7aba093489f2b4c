#pragma once
// Clips the drawing and the hit tests of everything under its object to its rectangle.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
