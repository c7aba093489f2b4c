#pragma once
// The claim screen of a prize (ScreenType ClaimPrice) wired to the prize list: the description, the
// prize by kind (QR picture, coupon code, or the request for further data with "Más información"),
// and the claim button, which claims at once when logged in and otherwise opens the log-in first.
namespace engine {
class GameObject;
}
namespace game {
class PricesMenu;
}

namespace scenes {

class ClaimScreen {
  public:
    static void Build(engine::GameObject* canvas, game::PricesMenu* menu);
};

}  // namespace scenes
