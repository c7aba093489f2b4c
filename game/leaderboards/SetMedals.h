#pragma once
// The medal counters: the "MO", "MP" and "MB" balances (gold, silver, bronze), read on the first
// frame and followed in every inventory the player data service receives (a medal just received
// shows at once). A currency missing from the balances leaves its text as it was.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace services {
struct Inventory;
}

namespace engine {
class Text;
}

namespace game {

class SetMedals : public engine::Component {
  public:
    engine::Text* goldMedals = nullptr;
    engine::Text* silverMedals = nullptr;
    engine::Text* bronceMedals = nullptr;

    void Awake() override;
    void Start() override { DisplayCurrencies(); }
    void OnDestroy() override { inventory_.Disconnect(); }
    void DisplayCurrencies();

  private:
    void Show(const services::Inventory& inventory);
    engine::ScopedConnection inventory_;
};

}  // namespace game
