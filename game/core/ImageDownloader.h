#pragma once
// Placeholder until the service is built; the application context finds it among its children.
#include "engine/core/Component.h"

namespace game {

class ImageDownloader : public engine::Component {};

}  // namespace game
