/*
 * Fills three optional labels each frame; the total uses the unrounded price, so 2 tickets at 2.5
 * show 3 and 5.
 */
#include "game/tickets/TicketPurchase.h"

#include <cmath>
#include <string>

#include "engine/ui/Text.h"

namespace game {
namespace {
std::string NoDecimals(float v) {
    return std::to_string(std::lround(v));
}
}  // namespace

void TicketPurchase::Update() {
    if (amoun) amoun->SetText(NoDecimals(amount));
    if (value) value->SetText(NoDecimals(amountprice));
    if (totalPrice) totalPrice->SetText(NoDecimals(amountprice * amount));
}

}  // namespace game
