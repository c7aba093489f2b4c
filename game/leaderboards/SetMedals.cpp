#include "game/leaderboards/SetMedals.h"

#include <string>
#include <utility>

#include "engine/core/Guard.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"

namespace game {

void SetMedals::DisplayCurrencies() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataUser()) return;
    const std::pair<const char*, engine::Text * SetMedals::*> counters[] = {
        {"MO", &SetMedals::goldMedals}, {"MP", &SetMedals::silverMedals}, {"MB", &SetMedals::bronceMedals}};
    for (const auto& [code, field] : counters) {
        context->DataUser()->GetUserInventory(code, engine::Guard(this, [this, field](int balance) {
                                                  if (auto* text = this->*field)
                                                      text->SetText(std::to_string(balance));
                                              }));
    }
}

}  // namespace game
