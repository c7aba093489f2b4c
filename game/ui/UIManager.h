#pragma once
// Placeholder until the screen and pop-up manager is built.
#include "engine/core/Component.h"

namespace game {

class UIManager : public engine::Component {};

}  // namespace game
