/*
 * Requests the title data as soon as the component awakes and sets the pop-up by the first
 * "ServerStatus" record. A failed fetch schedules Check again through backoff_. A successful one
 * resets backoff_ and schedules nothing, so the status is not polled after the first answer.
 */
#include "game/core/CheckStatusServer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "game/core/GameVersion.h"
#include "game/core/ServerStatusPopUp.h"
#include "game/core/ServerStatusTrivo.h"
#include "game/core/Terms.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

void CheckStatusServer::Awake() {
    Check();
}

void CheckStatusServer::Check() {
    services::Services::Get().gameBackend->FetchTitleData(
        engine::Guard(this,
                      [this](const services::TextMap& data) {
                          backoff_.Reset();
                          auto it = data.find("ServerStatus");
                          // A missing key or an empty list leaves the pop-up in whatever state it
                          // already had.
                          if (it == data.end()) return;
                          auto records = engine::JsonHelper::FromJson<ServerStatusTrivo>(it->second);
                          if (records.empty() || !StatusPopUp) return;
                          const bool off = records.front().Status == "Off";
                          StatusPopUp->gameObject()->SetActive(off);
                          if (off) StatusPopUp->SetText(records.front().Message);
                      }),
        engine::Guard(this, [this](const services::Error&) {
            backoff_.Retry(engine::Guard(this, [this] { Check(); }));
        }));
}

}  // namespace game
