#pragma once
// Ties the player holder to the cloud save: every record the save receives becomes the one in use,
// starting with the last one received before this component's first frame.
#include <memory>

#include "engine/core/Component.h"
#include "game/save/PlayerInfoManager.h"

namespace game {

class PlayerBehaviour;
class SaveInDatabase;

class SyncPlayerToSave : public engine::Component {
  public:
    SaveInDatabase* _playerSaveManager = nullptr;
    PlayerBehaviour* _player = nullptr;

    void Start() override { SyncInfo(); }
    void OnDestroy() override;

    void SyncInfo();
    void HandlePlayerSaveUpdated(PlayerRecord playerData);
    void HandlePlayerUpdated() {}

  private:
    // Either may go first (the manager with its holder on DestroyInstance); their lifetime tokens
    // tell whether there is still a list to leave.
    SaveInDatabase* subscribedSave_ = nullptr;
    PlayerBehaviour* subscribedPlayer_ = nullptr;
    std::weak_ptr<void> saveAlive_, playerAlive_;
};

}  // namespace game
