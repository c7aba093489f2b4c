#include "game/leaderboards/LeaderboardNotificationsSetUp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/leaderboards/LeaderboardNotificationSlot.h"
#include "game/leaderboards/MedalRule.h"
#include "game/widgets/FlyingAsset.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {

services::GameBackend& Backend() {
    return *services::Services::Get().gameBackend;
}

void Ignore(const services::Error&) {}

}  // namespace

void LeaderboardNotificationsSetUp::Update() {
    timer += engine::Time::deltaTime();
    if (timer >= kPollSeconds) {
        CheckForNotification();
        timer = 0;
    }
}

void LeaderboardNotificationsSetUp::CheckForNotification() {
    for (auto* row : slots)
        if (row) engine::Destroy(row->gameObject());
    slots = {};
    Backend().FetchInventory(
        engine::Guard(this,
                      [this](const services::Inventory& inventory) {
                          for (const auto& item : inventory.Inventory) {
                              Backend().FetchCatalog(
                                  kCatalogVersion,
                                  engine::Guard(
                                      this,
                                      [this, item](const std::vector<services::CatalogItem>& catalog) {
                                          OnCatalog(item, catalog);
                                      }),
                                  Ignore);
                          }
                      }),
        Ignore);
}

void LeaderboardNotificationsSetUp::OnCatalog(const services::ItemInstance& item,
                                              const std::vector<services::CatalogItem>& catalog) {
    for (const auto& entry : catalog) {
        if (entry.ItemId != item.ItemId || !item.CustomData) continue;
        const auto& data = *item.CustomData;
        if (std::find(itemId.begin(), itemId.end(), item.ItemInstanceId) == itemId.end())
            itemId.push_back(item.ItemInstanceId);
        auto* object = slot ? engine::Instantiate(slot, container) : nullptr;
        auto* row = object ? object->GetComponent<LeaderboardNotificationSlot>() : nullptr;
        if (!row) {
            engine::Log::Error(
                "Leaderboard notifications: the row template has no LeaderboardNotificationSlot");
            continue;
        }
        slots.push_back(row);
        if (auto position = data.find("Position"); position != data.end()) {
            row->SetPosition(position->second);
            if (auto rank = ParsePosition(position->second))
                InstanceMedals(*rank, row);
            else
                engine::Log::Warning("Leaderboard notifications: \"Position\" is no integer: " +
                                     position->second);
        }
        if (auto name = data.find("LeadeboardName"); name != data.end()) row->SetChallengeName(name->second);
        openWindows.Invoke();
    }
}

void LeaderboardNotificationsSetUp::InstanceMedals(int positionInt, LeaderboardNotificationSlot* slot) {
    medals = {};
    const engine::Prefab* flying = nullptr;
    switch (MedalFor(positionInt)) {
        case Medal::Gold:
            slot->GoldMedal();
            flying = &goldMedal;
            break;
        case Medal::Silver:
            slot->SilverMedal();
            flying = &silverMedal;
            break;
        case Medal::Bronze:
            slot->BronceMedal();
            flying = &bronceMedal;
            break;
    }
    if (!*flying || !startPos) return;
    auto* layer = flyingLayer ? flyingLayer : (startPos->parent() ? startPos->parent() : startPos);
    auto* object = engine::Instantiate(*flying, layer);
    if (!object) return;
    object->transform()->SetPosition(startPos->position());
    object->transform()->SetLocalEulerZ(0);
    auto* asset = object->GetComponent<FlyingAsset>();
    if (!asset) {
        engine::Log::Error("Leaderboard notifications: the flying medal template has no FlyingAsset");
        return;
    }
    medals.push_back(asset);
    object->transform()->SetPosition(startPos->position());
}

void LeaderboardNotificationsSetUp::Accept() {
    for (const auto& id : itemId) ConsumeNotification(id);
    itemId = {};
    StartCoroutine(StartFlyingEvent());
}

void LeaderboardNotificationsSetUp::ConsumeNotification(const std::string& id) {
    Backend().CallServerFunction(
        "ConsumeItem", {{"ItemId", id}, {"Amount", 1}}, [](const nlohmann::json&) {}, Ignore);
}

engine::Task LeaderboardNotificationsSetUp::StartFlyingEvent() {
    for (size_t i = 0; i < medals.size(); ++i) {
        medals[i]->StartFlying(endPos, nullptr);
        co_await engine::WaitForSeconds{0.05f};
    }
    medals = {};
}

}  // namespace game
