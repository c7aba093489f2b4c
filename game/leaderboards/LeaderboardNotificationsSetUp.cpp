/*
 * Polls the inventory, shows a row for held items that are in the catalog and carry custom data,
 * and on Accept consumes them and sends their medals flying. A poll first drops rows whose item is
 * gone, then passes the remaining candidates to OnCatalog, which builds the row, and
 * InstanceMedals, which adds a hidden flying medal. slots, slotItems_ and slotMedals_ share their
 * indices and must be changed together. itemId lists the instances waiting for Accept; an item
 * shown but absent from itemId was accepted and not yet seen to be gone.
 */
#include "game/leaderboards/LeaderboardNotificationsSetUp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/core/Singleton.h"
#include "game/core/UserData.h"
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

// A failed poll or lookup leaves the rows as they are; the next poll asks again.
void Ignore(const services::Error&) {}

}  // namespace

void LeaderboardNotificationsSetUp::Update() {
    timer += engine::Time::deltaTime();
    if (timer >= kPollSeconds) {
        CheckForNotification();
        // Back to 0 instead of minus the interval, so one long frame leads to one poll, not
        // several in a row.
        timer = 0;
    }
}

void LeaderboardNotificationsSetUp::CheckForNotification() {
    auto answer = engine::Guard(this, [this](const services::Inventory& inventory) {
        // Runs from the end because RemoveRow shifts the later rows down; with 3 rows it visits 2,
        // 1, 0, and the test before the decrement ends the loop at 0.
        for (size_t i = slots.size(); i-- > 0;) {
            const bool held = std::any_of(
                inventory.Inventory.begin(), inventory.Inventory.end(),
                [&](const services::ItemInstance& item) { return item.ItemInstanceId == slotItems_[i]; });
            if (!held) RemoveRow(i);
        }
        for (const auto& item : inventory.Inventory) {
            // An accepted result that is still held (its consumption failed) comes back.
            const bool shown =
                std::find(slotItems_.begin(), slotItems_.end(), item.ItemInstanceId) != slotItems_.end();
            const bool pending = std::find(itemId.begin(), itemId.end(), item.ItemInstanceId) != itemId.end();
            if (shown && pending) continue;
            Backend().FetchCatalog(
                kCatalogVersion,
                engine::Guard(this,
                              [this, item](const std::vector<services::CatalogItem>& catalog) {
                                  OnCatalog(item, catalog);
                              }),
                Ignore);
        }
    });
    // Read through the player data service: every view of the balances and items follows the poll.
    if (auto* context = Singleton::Instance(); context && context->DataUser())
        context->DataUser()->FetchInventory(answer, Ignore);
    else
        Backend().FetchInventory(answer, Ignore);
}

void LeaderboardNotificationsSetUp::RemoveRow(size_t i) {
    if (slots[i]) engine::Destroy(slots[i]->gameObject());
    // A medal already sent flying has a null entry here and is left alone; a waiting one must
    // leave medals too, or the next flight would use a destroyed object.
    if (FlyingAsset* medal = slotMedals_[i]) {
        std::erase(medals, medal);
        engine::Destroy(medal->gameObject());
    }
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
    slotItems_.erase(slotItems_.begin() + static_cast<std::ptrdiff_t>(i));
    slotMedals_.erase(slotMedals_.begin() + static_cast<std::ptrdiff_t>(i));
}

void LeaderboardNotificationsSetUp::OnCatalog(const services::ItemInstance& item,
                                              const std::vector<services::CatalogItem>& catalog) {
    for (const auto& entry : catalog) {
        if (entry.ItemId != item.ItemId || !item.CustomData) continue;
        const auto& data = *item.CustomData;
        // Looked up again, not passed in, because the lists may have changed between the poll and
        // this answer.
        const bool pending = std::find(itemId.begin(), itemId.end(), item.ItemInstanceId) != itemId.end();
        const auto shown = std::find(slotItems_.begin(), slotItems_.end(), item.ItemInstanceId);
        if (shown != slotItems_.end()) {
            if (pending) continue;  // two polls answered for the same item
            // The item was accepted but is still held, so its old row makes way for a new one that
            // can be accepted again.
            RemoveRow(static_cast<size_t>(shown - slotItems_.begin()));
        }
        if (!pending) itemId.push_back(item.ItemInstanceId);
        auto* object = slot ? engine::Instantiate(slot, container) : nullptr;
        auto* row = object ? object->GetComponent<LeaderboardNotificationSlot>() : nullptr;
        if (!row) {
            engine::Log::Error(
                "Leaderboard notifications: the row template has no LeaderboardNotificationSlot");
            continue;
        }
        // The three lists grow before InstanceMedals runs, because it finds the medal's index by
        // looking the row up in slots.
        slots.push_back(row);
        slotItems_.push_back(item.ItemInstanceId);
        slotMedals_.push_back(nullptr);
        if (auto position = data.find("Position"); position != data.end()) {
            row->SetPosition(position->second);
            if (auto rank = ParsePosition(position->second))
                InstanceMedals(*rank, row);
            else
                engine::Log::Warning("Leaderboard notifications: \"Position\" is no integer: " +
                                     position->second);
        }
        // The key has to match the item data in exactly this spelling.
        if (auto name = data.find("LeadeboardName"); name != data.end()) row->SetChallengeName(name->second);
        openWindows.Invoke();
    }
}

void LeaderboardNotificationsSetUp::InstanceMedals(int positionInt, LeaderboardNotificationSlot* slot) {
    const engine::Prefab* flying = nullptr;
    // flying is dereferenced below, so every value MedalFor returns needs a case that sets it.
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
    // Falls back from the assigned layer to the parent of startPos, then to startPos itself.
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
    // Hidden until it flies: a medal waiting at the start would sit over the rows.
    object->SetActive(false);
    if (auto row = std::find(slots.begin(), slots.end(), slot); row != slots.end())
        slotMedals_[static_cast<size_t>(row - slots.begin())] = asset;
}

void LeaderboardNotificationsSetUp::Accept() {
    for (const auto& id : itemId) ConsumeNotification(id);
    // Emptied so that the next Accept does not consume the same ids again; the rows stay until a
    // poll no longer finds their items.
    itemId = {};
    StartCoroutine(StartFlyingEvent());
}

void LeaderboardNotificationsSetUp::ConsumeNotification(const std::string& id) {
    Backend().CallServerFunction("ConsumeItem", {{"ItemId", id}, {"Amount", 1}},
                                 engine::Guard(this, [this](const nlohmann::json&) { consumed.Invoke(); }),
                                 Ignore);
}

engine::Task LeaderboardNotificationsSetUp::StartFlyingEvent() {
    // A separate copy, because the flight is spread over time and medals created meanwhile belong
    // to the next one.
    const std::vector<FlyingAsset*> flight = medals;
    medals = {};
    for (auto& medal : slotMedals_) medal = nullptr;  // flown medals are the flight's now
    for (FlyingAsset* medal : flight) {
        medal->gameObject()->SetActive(true);
        medal->StartFlying(endPos, nullptr);
        // Staggers the starts: three medals leave at about 0, 0.05 and 0.1 seconds.
        co_await engine::WaitForSeconds{0.05f};
    }
}

}  // namespace game
