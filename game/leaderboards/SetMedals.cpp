/*
 * Shows currency balances as medal counts. Awake subscribes to the inventory notification and
 * Start then requests an inventory, so the subscription is in place before the first answer can
 * arrive. Show is the one place that writes the texts, whether the inventory came from this
 * request or from another part of the game.
 */
#include "game/leaderboards/SetMedals.h"

#include <string>
#include <utility>

#include "engine/core/Guard.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"

namespace game {

void SetMedals::Awake() {
    if (auto* context = Singleton::Instance(); context && context->DataUser())
        inventory_ = context->DataUser()->OnInventory.Connect(
            engine::Guard(this, [this](const services::Inventory& inventory) { Show(inventory); }));
}

void SetMedals::DisplayCurrencies() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataUser()) return;
    // The counters are set by the inventory notification the answer raises.
    context->DataUser()->GetUserInventory("MO", {});
}

void SetMedals::Show(const services::Inventory& inventory) {
    // Each currency code is paired with a pointer to the text member it feeds, so one loop serves
    // all three; a balance of 7 under "MO" writes "7" into goldMedals.
    const std::pair<const char*, engine::Text * SetMedals::*> counters[] = {
        {"MO", &SetMedals::goldMedals}, {"MP", &SetMedals::silverMedals}, {"MB", &SetMedals::bronceMedals}};
    for (const auto& [code, field] : counters) {
        auto it = inventory.VirtualCurrency.find(code);
        if (it == inventory.VirtualCurrency.end()) continue;
        if (auto* text = this->*field) text->SetText(std::to_string(it->second));
    }
}

}  // namespace game
