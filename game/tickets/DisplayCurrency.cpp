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
}

void DisplayCurrency::DisplayTickets() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataUser()) return;
    context->DataUser()->GetUserInventory("TK", engine::Guard(this, [this](int balance) {
                                              if (text) text->SetText(std::to_string(balance));
                                          }));
}

}  // namespace game
