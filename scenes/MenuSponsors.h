#pragma once
// The sponsors' row of the home menu tab: the four main-menu challenge icons (bound later by the
// challenge catalogue) with their cooldown overlays, and the banner that opens its sponsor's page.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {
class ChallengeMainMenuIcons;
}

namespace scenes {

class MenuSponsors {
  public:
    static constexpr const char* kBanner = "Banner (Button)";
    static constexpr const char* kIcon = "Icono Desafio ";  // followed by 1 to 4

    // Four icons centred at `iconsY` and the banner centred at `bannerY`, in the tab's space.
    static std::vector<game::ChallengeMainMenuIcons*> Build(engine::GameObject* tab, float iconsY,
                                                            float bannerY);
};

}  // namespace scenes
