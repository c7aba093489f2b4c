#pragma once
// The account deletion of the settings, offered on iOS only: erases the player on the back end
// ("BorrarCuenta"), then clears every local preference and both account API tokens, and closes the
// app. A failed erase repeats with the shared back-off.
#include "engine/core/Component.h"
#include "engine/net/Backoff.h"

namespace game {

class DeleteAccountSettings : public engine::Component {
  public:
    void Awake() override;
    void PopUpDeleteAccount();
    void DeleteAccount();

  private:
    engine::Backoff backoff_;
};

}  // namespace game
