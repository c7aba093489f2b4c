#pragma once
// A ticket-purchase counter: the number of tickets chosen, the price of one and the total, shown
// every frame with no decimals. It buys nothing; being shown sets the number back to 0.
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class TicketPurchase : public engine::Component {
  public:
    float amount = 0;
    float amountprice = 0;
    engine::Text* amoun = nullptr;
    engine::Text* value = nullptr;
    engine::Text* totalPrice = nullptr;

    void AddUp() { amount += 1; }
    // No lower bound, as the counter has always had.
    void RemoveValue() { amount -= 1; }

    void OnEnable() override { amount = 0; }
    void Update() override;
};

}  // namespace game
