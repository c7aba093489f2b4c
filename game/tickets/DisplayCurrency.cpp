/*
 * Keeps a label in step with the ticket balance by splitting asking from showing: DisplayTickets
 * only sends a request, and the text changes in the inventory subscription made in Awake.
 */
#include "game/tickets/DisplayCurrency.h"

#include <string>

#include "engine/core/Guard.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"

namespace game {

void DisplayCurrency::Awake() {
    onRefresh_ = GameEvents::OnRefreshUI.Connect<&DisplayCurrency::DisplayTickets>(this);
    if (auto* context = Singleton::Instance(); context && context->DataUser())
        inventory_ = context->DataUser()->OnInventory.Connect([this](const services::Inventory& inventory) {
            // An inventory without "TK" leaves the previous text in place rather than showing 0.
            if (auto it = inventory.VirtualCurrency.find("TK"); it != inventory.VirtualCurrency.end() && text)
                text->SetText(std::to_string(it->second));
        });
}

void DisplayCurrency::DisplayTickets() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataUser()) return;
    // The label is set by the inventory notification the answer raises.
    context->DataUser()->GetUserInventory("TK", {});
}

}  // namespace game
