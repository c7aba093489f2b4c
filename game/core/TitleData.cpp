/*
 * Two game events trigger the same fetch, whose answer is cached whole for Find to search. A
 * failed fetch schedules itself again.
 */
#include "game/core/TitleData.h"

#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "game/core/GameEvents.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void TitleData::Awake() {
    onLoadBackend_ = GameEvents::OnLoadBackend.Connect<&TitleData::LoadTitleData>(this);
    onRefresh_ = GameEvents::OnRefreshTitleData.Connect<&TitleData::LoadTitleData>(this);
}

void TitleData::LoadTitleData() {
    services::GameBackend* backend = services::Services::Get().gameBackend;
    if (!backend || !backend->IsSignedIn()) return;
    backend->FetchTitleData(engine::Guard(this,
                                          [this](const services::TextMap& data) {
                                              // Any answer ends the run of failures, even an empty
                                              // one, so the reset comes before the check.
                                              retry_.Reset();
                                              if (data.empty()) {
                                                  engine::Log::Warning("TitleData not found");
                                                  return;
                                              }
                                              Data = data;
                                          }),
                            engine::Guard(this, [this](const services::Error& error) {
                                // The repeat goes through LoadTitleData again, so it ends quietly
                                // at the session check if the player has signed out meanwhile.
                                retry_.Retry(engine::Guard(this, [this] { LoadTitleData(); }));
                                engine::Log::Error("Error retrieving TitleData: " + error.ToString());
                            }));
}

// The pointer leads into Data and is good only until the next successful fetch replaces the
// dictionary.
const std::string* TitleData::Find(const std::string& key) const {
    if (!Data) return nullptr;
    auto it = Data->find(key);
    return it == Data->end() ? nullptr : &it->second;
}

}  // namespace game
