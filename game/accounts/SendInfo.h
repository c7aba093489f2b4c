#pragma once
// The form-based claim sender, started by no flow of the app: composes the claim (challenge, full
// name, DNI, e-mail, phone) as one text, checks the four fields, posts it as a URL-encoded form with
// one field to the form's address followed by "formResponse", and calls "ClaimReward" at once.
// The item's "FormBaseURL" and "FormEntryID" replace the address and the field key when present.
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "services/backend/BackendRecords.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace game {

class SendInfo : public engine::Component {
  public:
    engine::InputField* fullName = nullptr;
    engine::InputField* dni = nullptr;
    engine::InputField* email = nullptr;
    engine::InputField* phoneNumber = nullptr;
    engine::Text* warningText = nullptr;
    bool claimed = false;
    // Empty: the server's own form route (ClientSettings::serverUrl + "forms/").
    std::string kGFormBaseURL;
    std::string kGFormEntryID = "entry.1574176891";
    engine::ActionList<> sendInfo;

    void SendData(const services::ItemInstance& item, const std::string& itemId);
};

}  // namespace game
