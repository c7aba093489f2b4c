#pragma once
// A button of the home screen's bottom bar: selects its tab through the home screen manager, and
// shows whether its tab is the shown one (by tap or by swipe): `selectedMark` is active and the
// `tinted` graphics take `selectedColor` while it is, `idleColor` otherwise.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/ui/UIHomeScreenType.h"

namespace engine {
class GameObject;
class Graphic;
}  // namespace engine

namespace game {

class UIHomeScreen;
class UIHomeScreenManager;

class UIBottomBarButton : public engine::Component {
  public:
    UIHomeScreenType Category = UIHomeScreenType::Menu;
    UIHomeScreenManager* homeManager = nullptr;
    engine::GameObject* selectedMark = nullptr;
    std::vector<engine::Graphic*> tinted;
    engine::Color selectedColor = engine::Color::white();
    engine::Color idleColor = engine::Color::white();

    void Initialize(UIHomeScreenManager* sender);
    void SelectScreen();
    void SelectScreen(UIHomeScreenType category);
    void OnScreenShown(UIHomeScreen* screen);
    [[nodiscard]] bool Selected() const { return selected_; }

    void Awake() override;

  private:
    void SetSelected(bool selected);
    engine::ScopedConnection initialize_, shown_, registration_;
    bool selected_ = false;
};

}  // namespace game
