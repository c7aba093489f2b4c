#include "game/save/SaveInDatabase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "game/core/SceneChangerManager.h"
#include "game/save/PlayerBehaviour.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace game {

SaveInDatabase* SaveInDatabase::Instance() {
    if (instance_) return instance_;
    auto* object = engine::GameObject::Create("SaveInDatabase");
    engine::DontDestroyOnLoad(object);
    object->AddComponent<SaveInDatabase>();  // Awake registers it
    return instance_;
}

void SaveInDatabase::Awake() {
    if (instance_) return;  // a second manager stays unregistered and goes with its scene
    instance_ = this;
    if (!gameObject()->transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}

void SaveInDatabase::OnDestroy() {
    // Only while the services are still the installed ones: at shutdown they may be gone before us.
    if (watch_ && _database && services::Services::Get().realtimeDatabase == _database)
        _database->Unwatch(*watch_);
    if (followed_ && services::Services::Get().identityProvider == followed_)
        followed_->SignedInUserChanged.Remove<&SaveInDatabase::FollowSignedInUser>(this);
    followed_ = nullptr;
    watch_.reset();
    _ref.clear();
    _database = nullptr;
    if (instance_ == this) instance_ = nullptr;
}

std::string SaveInDatabase::UserPath() {
    auto* identity = services::Services::Get().identityProvider;
    if (!identity || !identity->SignedInUser()) return {};
    return "/users/" + identity->SignedInUser()->userId;
}

void SaveInDatabase::Instantiate() {
    auto* database = services::Services::Get().realtimeDatabase;
    const std::string path = UserPath();
    if (!database || path.empty()) return;
    // Opening the path that is open already changes nothing: a second watch would hand every
    // change over twice. Another user's path replaces the old one, whose values are no longer ours.
    if (watch_ && database == _database && path == _ref) return;
    if (watch_ && _database && services::Services::Get().realtimeDatabase == _database)
        _database->Unwatch(*watch_);
    watch_.reset();
    _database = database;
    _ref = path;
    watch_ = _database->Watch(
        _ref, engine::Guard(this, [this](const services::DataSnapshot& s) { HandleValueChanged(s); }));
    // Once open, the save follows whoever signs in next on this device (an account signed in over
    // a guest); a sign-out closes it through DestroyInstance instead.
    auto* identity = services::Services::Get().identityProvider;
    if (identity && identity != followed_) {
        identity->SignedInUserChanged.Add<&SaveInDatabase::FollowSignedInUser>(this);
        followed_ = identity;
    }
}

void SaveInDatabase::FollowSignedInUser() {
    if (!_database || UserPath().empty() || UserPath() == _ref) return;
    engine::Log::Info("The save follows the user signed in now: " + UserPath());
    Instantiate();
}

void SaveInDatabase::SavePlayer(const PlayerRecord& playerInfo, const std::string& fromWhere) {
    engine::Log::Info("Saving... From: " + fromWhere);
    if (player) player->UpdatePlayer(playerInfo);
    if (!_database || _ref.empty() || !playerInfo) return;
    _database->SetRawJsonValue(_ref, playerInfo->ToJson());
}

engine::AsyncResult<SaveRead<PlayerRecord>> SaveInDatabase::LoadPlayer() {
    engine::AsyncResult<SaveRead<PlayerRecord>> result;
    auto* db = services::Services::Get().realtimeDatabase;
    const std::string path = UserPath();
    if (!db || path.empty()) {
        result.Set({std::nullopt, {services::ErrorCode::NotSignedIn, "nobody is signed in", 0}});
        return result;
    }
    db->GetValue(
        path,
        [result](const services::DataSnapshot& s) {
            PlayerRecord record = s.exists ? PlayerInfoManager::FromJson(s.rawJson) : nullptr;
            result.Set({record ? record : std::make_shared<PlayerInfoManager>(), {}});
        },
        [result](const services::Error& e) {
            result.Set({std::nullopt, e});
        });
    return result;
}

engine::AsyncResult<SaveRead<bool>> SaveInDatabase::SaveExist() {
    engine::AsyncResult<SaveRead<bool>> result;
    auto* db = services::Services::Get().realtimeDatabase;
    const std::string path = UserPath();
    if (!db || path.empty()) {
        result.Set({std::nullopt, {services::ErrorCode::NotSignedIn, "nobody is signed in", 0}});
        return result;
    }
    db->GetValue(
        path,
        [result](const services::DataSnapshot& s) {
            result.Set({s.exists, {}});
        },
        [result](const services::Error& e) {
            result.Set({std::nullopt, e});
        });
    return result;
}

void SaveInDatabase::EraseSave() {
    auto* db = services::Services::Get().realtimeDatabase;
    const std::string path = UserPath();
    if (db && !path.empty()) db->RemoveValue(path);
}

void SaveInDatabase::SetSave() {
    lastPlayerData = player ? player->PlayerData() : nullptr;
}

bool SaveInDatabase::Ready() {
    const PlayerRecord current = player ? player->PlayerData() : nullptr;
    if (current == lastPlayerData) return true;
    if (!lastPlayerData) SaveDoesntExist();
    return false;
}

void SaveInDatabase::SaveDoesntExist() {
    if (checkRunning_) return;
    checkRunning_ = true;
    StartCoroutine(SaveExistCheck());
}

engine::Task SaveInDatabase::SaveExistCheck() {
    auto exists = SaveExist();
    while (!exists.ready()) co_await engine::NextFrame{};
    const auto& answer = exists.value();
    if (!answer.ok()) {
        // Without an answer nothing is written; a later call may check again.
        engine::Log::Error("Save check failed: " + answer.error.ToString());
    } else if (*answer.value) {
        engine::Log::Info("Save found");
    } else {
        engine::Log::Info("No Save found");
        // A holder without a record yet (a user who never had a save) saves a new one: the record
        // has no fields, so a new one is the same save.
        PlayerRecord record = player ? player->PlayerData() : nullptr;
        SavePlayer(record ? record : std::make_shared<PlayerInfoManager>(), "Bla");
    }
    checkRunning_ = false;
}

void SaveInDatabase::HandleValueChanged(const services::DataSnapshot& snapshot) {
    if (!snapshot.exists || snapshot.rawJson.empty()) return;
    PlayerRecord record = PlayerInfoManager::FromJson(snapshot.rawJson);
    if (!record) {
        engine::Log::Warning("The stored save is not a JSON object; it is left alone");
        return;
    }
    lastPlayerData = record;
    if (player) player->UpdatePlayer(record);
    OnPlayerUpdate.Raise(record);
}

void SaveInDatabase::DestroyInstance() {
    engine::Destroy(gameObject());
}

std::shared_ptr<PlayerInfoManager> SceneChangerManager::SetPlayer() {
    auto* save = SaveInDatabase::Instance();
    return save->player ? save->player->PlayerData() : nullptr;
}

}  // namespace game
