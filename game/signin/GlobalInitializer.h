#pragma once
// The start-up sign-in: opens the back-end session as soon as the first scene starts. A device
// the back end knows ("Logged In" is 1) signs in silently with its id on Android and iOS; a first
// start signs in with the platform identity (game services on Android, Sign in with Apple on iOS),
// asks for a display name when the account has none and links the device id; other platforms sign
// in with the device id as a custom id. Ends in SuccessLogIn (at most once a start) or in the
// fallback scene "MainMenu".
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Button;
class InputField;
class Text;
}  // namespace engine
namespace services {
class AppleSignIn;
struct AppleCredential;
}  // namespace services

namespace game {

class SceneChangerManager;

class GlobalInitializer : public engine::Component {
  public:
    engine::ActionList<> SuccessLogIn;
    engine::GameObject* insertNameWindows = nullptr;
    engine::Button* buttonAccept = nullptr;
    engine::InputField* insertName = nullptr;
    engine::Text* nameError = nullptr;  // optional: why a name was not taken
    SceneChangerManager* sceneMan = nullptr;

    void Start() override;
    void Update() override;

    // Bound to the prompt's accept button while the prompt is open.
    void SetName();

    [[nodiscard]] services::AppleSignIn* appleService() const { return apple_; }
    [[nodiscard]] bool succeeded() const { return succeeded_; }

  private:
    void SilentAndroid();
    void SilentIos();
    void AndroidFirstLogin();
    void IosFirstLogin();
    void AppleTokenSignIn(const services::AppleCredential& credential);
    void CustomIdSignIn();
    // The shared end of the platform first logins: "CloudLinked", the name check, then the link.
    void FirstLoginCompletion();
    void LinkDevice();
    void ShowNamePrompt();
    void RaiseSuccess();
    void Fail();
    void GoToMainMenu();

    services::AppleSignIn* apple_ = nullptr;
    bool succeeded_ = false;
};

}  // namespace game
