#pragma once
// A button of the home screen's bottom bar: selects its tab through the home screen manager.
#include "engine/core/Component.h"
#include "game/ui/UIHomeScreenType.h"

namespace game {

class UIHomeScreenManager;

class UIBottomBarButton : public engine::Component {
public:
    UIHomeScreenType Category = UIHomeScreenType::Menu;

    void Initialize(UIHomeScreenManager* sender);
    void SelectScreen();
    void SelectScreen(UIHomeScreenType category);

    void Awake() override;
    void OnDestroy() override;

private:
    UIHomeScreenManager* subscribedTo_ = nullptr;
};

}  // namespace game
