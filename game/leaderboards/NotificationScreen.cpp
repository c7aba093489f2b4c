/*
 * Fills the notification window, copies its code and reports an item as claimed to the server.
 * SetCode stores the code that CopyText later uses, so it has to run first. Claimed works apart
 * from the two and keeps calling itself through the back-off until the server function succeeds.
 */
#include "game/leaderboards/NotificationScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/ui/Clipboard.h"
#include "engine/ui/Text.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void NotificationScreen::SetCode(const std::string& code, const std::string& notification) {
    // Stored even when empty, so CopyText cannot pick up the code of an earlier notification.
    codeString = code;
    const bool withCode = !code.empty();
    if (notificationWithoutCode) notificationWithoutCode->SetActive(!withCode);
    if (notificationWithCode) notificationWithCode->SetActive(withCode);
    for (auto* label : terms)
        if (label) label->SetText(notification);
    if (codeText) codeText->SetText(code);
}

void NotificationScreen::CopyText() {
    engine::Clipboard::SetText(codeString);
}

void NotificationScreen::Claimed(const std::string& itemid) {
    services::Services::Get().gameBackend->CallServerFunction(
        "ClaimReward", {{"ItemInstance", itemid}},
        engine::Guard(this, [this](const nlohmann::json&) { claimBackoff_.Reset(); }),
        engine::Guard(this, [this, itemid](const services::Error&) {
            // The retry carries its own copy of itemid, so it repeats the claim for the same item
            // instance.
            claimBackoff_.Retry(engine::Guard(this, [this, itemid] { Claimed(itemid); }));
        }));
}

}  // namespace game
