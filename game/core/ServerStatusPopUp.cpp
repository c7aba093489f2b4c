/*
 * Passes the message to the label; without a label, does nothing.
 */
#include "game/core/ServerStatusPopUp.h"

#include "engine/ui/Text.h"

namespace game {

void ServerStatusPopUp::SetText(const std::string& text) {
    if (popUpText) popUpText->SetText(text);
}

}  // namespace game
