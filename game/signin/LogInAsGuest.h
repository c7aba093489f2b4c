#pragma once
// The guest sign-in: an anonymous identity-provider user and its cloud save, saved with the origin
// "Guest". The scene change after a new guest comes from the sign-in gate, which sees the new user;
// only a player who was signed in already is moved on from here.
#include <string>

#include "engine/core/Component.h"

namespace game {

class SceneChangerManager;

class LogInAsGuest : public engine::Component {
  public:
    std::string sceneName;
    SceneChangerManager* sceneMan = nullptr;

    // A player signed in already keeps that user (the provider answers an anonymous sign-in of a
    // signed-in device with its user): the save is opened and written, and the player moved on.
    // Otherwise an anonymous sign-in starts, one at a time; its success opens and writes the save.
    void PlayAsGuest();
    [[nodiscard]] bool signingIn() const { return signingIn_; }

  private:
    void SaveAsGuest();
    bool signingIn_ = false;
};

}  // namespace game
