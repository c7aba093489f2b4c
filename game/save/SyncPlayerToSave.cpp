/*
 * Passes the records raised by the cloud save on to the player holder. SyncInfo subscribes to both
 * objects, keeps what OnDestroy needs to unsubscribe, and then hands over the last record
 * received.
 */
#include "game/save/SyncPlayerToSave.h"

#include "game/save/PlayerBehaviour.h"
#include "game/save/SaveInDatabase.h"

namespace game {

void SyncPlayerToSave::SyncInfo() {
    if (!_playerSaveManager || !_player) return;
    _playerSaveManager->OnPlayerUpdate.Add<&SyncPlayerToSave::HandlePlayerSaveUpdated>(this);
    _player->OnPlayerLoad.Add<&SyncPlayerToSave::HandlePlayerUpdated>(this);
    // Kept apart from the public pointers, which may be changed after the subscription.
    subscribedSave_ = _playerSaveManager;
    subscribedPlayer_ = _player;
    saveAlive_ = _playerSaveManager->lifetimeToken();
    playerAlive_ = _player->lifetimeToken();
    // UpdatePlayer ignores a null record, so this does nothing when no save has come in yet.
    _player->UpdatePlayer(_playerSaveManager->lastPlayerData);
}

void SyncPlayerToSave::HandlePlayerSaveUpdated(PlayerRecord playerData) {
    if (_player) _player->UpdatePlayer(playerData);
}

void SyncPlayerToSave::OnDestroy() {
    // The save manager outlives scenes; a component of a scene that goes must leave its lists.
    if (subscribedSave_ && !saveAlive_.expired())
        subscribedSave_->OnPlayerUpdate.Remove<&SyncPlayerToSave::HandlePlayerSaveUpdated>(this);
    if (subscribedPlayer_ && !playerAlive_.expired())
        subscribedPlayer_->OnPlayerLoad.Remove<&SyncPlayerToSave::HandlePlayerUpdated>(this);
}

}  // namespace game
