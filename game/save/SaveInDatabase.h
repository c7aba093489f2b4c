#pragma once
// The cloud save: the player's record at "/users/<uid>" of the realtime database, for the user
// signed in to the identity provider. Writes it, reads it back, tells whether one exists, erases it
// and follows every change made to it anywhere, feeding the player holder. One per process.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "game/save/PlayerInfoManager.h"
#include "services/Error.h"
#include "services/database/RealtimeDatabase.h"

namespace services {
class IdentityProvider;
}

namespace game {

class PlayerBehaviour;

// The outcome of a read: a value, or the database's error.
template <class T>
struct SaveRead {
    std::optional<T> value;
    services::Error error;
    [[nodiscard]] bool ok() const { return value.has_value(); }
};

class SaveInDatabase : public engine::Component {
  public:
    // The registered manager; when there is none, a new bare one (no player holder) is made and kept.
    [[nodiscard]] static SaveInDatabase* Instance();
    [[nodiscard]] static bool HasInstance() { return instance_ != nullptr; }

    PlayerBehaviour* player = nullptr;
    PlayerRecord lastPlayerData;
    engine::Event<PlayerRecord> OnPlayerUpdate;

    void Awake() override;
    void OnDestroy() override;

    // Opens the signed-in user's path and follows its changes. Only while a user is signed in.
    // Again for the same path does nothing; for another user's path it replaces the old one. Once
    // open, a sign-in of another user on this device opens that user's path by itself.
    void Instantiate();
    void SavePlayer(const PlayerRecord& playerInfo, const std::string& fromWhere);
    [[nodiscard]] engine::AsyncResult<SaveRead<PlayerRecord>> LoadPlayer();
    [[nodiscard]] engine::AsyncResult<SaveRead<bool>> SaveExist();
    void EraseSave();
    void SetSave();
    [[nodiscard]] bool Ready();
    void SaveDoesntExist();
    void HandleValueChanged(const services::DataSnapshot& snapshot);
    void DestroyInstance();

    [[nodiscard]] const std::string& path() const { return _ref; }

  private:
    engine::Task SaveExistCheck();
    void FollowSignedInUser();
    [[nodiscard]] static std::string UserPath();

    static inline SaveInDatabase* instance_ = nullptr;
    services::RealtimeDatabase* _database = nullptr;
    std::string _ref;
    std::optional<services::RealtimeDatabase::WatchId> watch_;
    services::IdentityProvider* followed_ = nullptr;
    bool checkRunning_ = false;
};

}  // namespace game
