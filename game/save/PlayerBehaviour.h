#pragma once
// Holds the save record in use and tells when another one takes its place.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/save/PlayerInfoManager.h"

namespace game {

class PlayerBehaviour : public engine::Component {
  public:
    [[nodiscard]] const PlayerRecord& PlayerData() const { return _playerData; }
    // Takes `playerData` when it is present and not the record in use already.
    void UpdatePlayer(const PlayerRecord& playerData) {
        if (!playerData || playerData == _playerData) return;
        _playerData = playerData;
        OnPlayerLoad.Raise();
    }

    engine::Event<> OnPlayerLoad;

  private:
    PlayerRecord _playerData;
};

}  // namespace game
