/*
 * Turns the four input fields into one text block, posts it as a form and asks the back end for
 * the reward. SendData works in a fixed order: take the item's form overrides, build the text,
 * check the fields, set claimed, raise sendInfo, post, then call ClaimReward. The form's reply is
 * ignored, so the reward call does not depend on the post's outcome.
 */
#include "game/accounts/SendInfo.h"

#include "engine/log/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/accounts/ClaimPriceEndPoint.h"
#include "game/core/ClientSettings.h"
#include "services/Services.h"
#include "services/accounts/AccountApi.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {
std::string TextOf(const engine::InputField* field) {
    return field ? field->text() : "";
}
// No CustomData and a missing key both give an empty string, which SendData reads as "no
// override".
std::string Entry(const services::ItemInstance& item, const char* key) {
    if (!item.CustomData) return {};
    auto it = item.CustomData->find(key);
    return it == item.CustomData->end() ? std::string() : it->second;
}
// A failure calls this again with attempt + 1 while attempt is below kClaimAttempts: started at 1
// with a limit of 3, it makes calls 1, 2 and 3. The callback captures values only, so retries do
// not need the component.
void ClaimReward(const std::string& itemId, int attempt) {
    auto* backend = services::Services::Get().gameBackend;
    if (!backend) return;
    backend->CallServerFunction(
        "ClaimReward", nlohmann::json{{"ItemInstance", itemId}}, [](const nlohmann::json&) {},
        [itemId, attempt](const services::Error& error) {
            engine::Log::Warning("ClaimReward failed: " + error.ToString());
            if (attempt < ClaimPriceEndPoint::kClaimAttempts) ClaimReward(itemId, attempt + 1);
        });
}
}  // namespace

void SendInfo::SendData(const services::ItemInstance& item, const std::string& itemId) {
    if (claimed) return;
    if (warningText) warningText->SetText("");
    if (const std::string url = Entry(item, "FormBaseURL"); !url.empty()) kGFormBaseURL = url;
    if (const std::string key = Entry(item, "FormEntryID"); !key.empty()) kGFormEntryID = key;
    const std::string text = "Desafio: \n" + Entry(item, "NombreDesafio") + "\nNombre Completo: \n" +
                             TextOf(fullName) + "\nDNI: \n" + TextOf(dni) + "\nEmail: \n" + TextOf(email) +
                             "\nTelefono: \n" + TextOf(phoneNumber);
    const char* warning = nullptr;
    // One chain, so a single warning shows at a time. An empty e-mail has no '@' and is caught
    // here too.
    if (TextOf(email).find('@') == std::string::npos)
        warning = "No es un email valido.";
    else if (TextOf(dni).empty())
        warning = "Por favor ingrese el numero de DNI.";
    else if (TextOf(fullName).empty())
        warning = "Por favor ingrese su nombre Completo.";
    else if (TextOf(phoneNumber).empty())
        warning = "Por favor ingrese su numero de telefono.";
    if (warning) {
        if (warningText) warningText->SetText(warning);
        return;
    }
    // Set only after the checks pass, so a rejected form can be corrected and sent again, and
    // before sendInfo runs, so a listener calling SendData returns at once.
    claimed = true;
    sendInfo.Invoke();
    const std::string base =
        kGFormBaseURL.empty() ? ClientSettings::Get().serverUrl + "forms/" : kGFormBaseURL;
    if (auto* api = services::Services::Get().accountApi)
        api->PostForm(base + "formResponse", kGFormEntryID, text, [](const services::AccountReply&) {});
    ClaimReward(itemId, 1);
}

}  // namespace game
