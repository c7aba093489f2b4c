#pragma once
// The medal counters: the "MO", "MP" and "MB" balances (gold, silver, bronze), read on the first
// frame. A currency missing from the balances leaves its text as it was.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class SetMedals : public engine::Component {
  public:
    engine::Text* goldMedals = nullptr;
    engine::Text* silverMedals = nullptr;
    engine::Text* bronceMedals = nullptr;

    void Start() override { DisplayCurrencies(); }
    void DisplayCurrencies();
};

}  // namespace game
