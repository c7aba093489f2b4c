/*
 * Checks a typed name locally, recognises the back end's refusal of one, and shows or hides the
 * message label.
 */
#include "game/signin/DisplayNameEntry.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/Error.h"

namespace game {

std::string DisplayNameEntry::Problem(const std::string& name) {
    if (name.empty()) return kEmpty;
    // Only wholly blank names stop here: "  " gives kInvalid, while " Ana" passes and keeps its
    // space.
    if (name.find_first_not_of(" \t\r\n\v\f") == std::string::npos) return kInvalid;
    return {};
}

bool DisplayNameEntry::IsRefusal(const services::Error& error) {
    return error.code == services::ErrorCode::InvalidArgument;
}

void DisplayNameEntry::Show(engine::Text* label, const std::string& message) {
    if (!label) return;
    label->SetText(message);
    label->gameObject()->SetActive(!message.empty());
}

}  // namespace game
