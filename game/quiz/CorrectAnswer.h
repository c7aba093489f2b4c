#pragma once
// Marks the object of the correct answer's look; it has no behaviour.
#include "engine/core/Component.h"

namespace game {

class CorrectAnswer : public engine::Component {};

}  // namespace game
