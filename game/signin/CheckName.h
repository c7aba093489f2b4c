#pragma once
// The display-name gate, started by the sign-in's success: raises OnLoadBackend (its only source),
// holds the player while the server status is "Off", and makes sure the account has a display
// name, asking for one with the prompt it shares with the start-up sign-in. Ends in SuccessLogIn.
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace engine {
class GameObject;
class Button;
class InputField;
class Text;
}  // namespace engine

namespace game {

class ServerStatusPopUp;

class CheckName : public engine::Component {
  public:
    engine::ActionList<> SuccessLogIn;
    ServerStatusPopUp* StatusPopUp = nullptr;
    engine::GameObject* insertNameWindows = nullptr;  // optional
    engine::Button* buttonAccept = nullptr;
    engine::InputField* insertName = nullptr;
    engine::Text* nameError = nullptr;  // optional: why a name was not taken

    void CheckStatus();
    void CheckForName();
    void SetName();

  private:
    static void CacheName(const std::string& name);
    engine::Backoff statusBackoff_, nameBackoff_, setNameBackoff_;
};

}  // namespace game
