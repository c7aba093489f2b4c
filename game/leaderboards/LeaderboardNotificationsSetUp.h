#pragma once
// The poller of leaderboard results: every 60 s (and on its first frame) it rebuilds the rows from
// the inventory items that the "TrofeoLeaderboard" catalogue lists, each with its medal; Accept
// consumes the pending items ("ConsumeItem") and flies the medal of the last row to endPos.
//
// The layout keeps container, startPos, endPos and flyingLayer alive as long as this component
// (they sit in the same window). Rows and flying medals are built from the prefabs; a row prefab
// must carry a LeaderboardNotificationSlot and a medal prefab a FlyingAsset.
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "services/backend/BackendRecords.h"

namespace game {

class FlyingAsset;
class LeaderboardNotificationSlot;

class LeaderboardNotificationsSetUp : public engine::Component {
  public:
    static constexpr const char* kCatalogVersion = "TrofeoLeaderboard";
    static constexpr float kPollSeconds = 60;

    engine::Transform* container = nullptr;
    // Run once for every row created (the layout opens the notification window).
    engine::ActionList<> openWindows;
    engine::Prefab slot;
    engine::Prefab goldMedal;
    engine::Prefab silverMedal;
    engine::Prefab bronceMedal;
    engine::Transform* startPos = nullptr;
    engine::Transform* endPos = nullptr;
    // Where flying medals are created (drawn over the window); nullptr: startPos's parent.
    engine::Transform* flyingLayer = nullptr;
    float timer = 0;
    std::vector<FlyingAsset*> medals;
    std::vector<LeaderboardNotificationSlot*> slots;
    // Item instance ids waiting to be consumed; no duplicates.
    std::vector<std::string> itemId;

    void Start() override { CheckForNotification(); }
    void Update() override;

    // Destroys the rows, then asks for the inventory and, per item, for the catalogue; each
    // catalogue answer adds its rows when it arrives. Failures wait for the next poll.
    void CheckForNotification();
    // Empties `medals`, puts the rank's medal into the row and creates its flying medal.
    void InstanceMedals(int positionInt, LeaderboardNotificationSlot* slot);
    // Consumes every pending id (not awaited), empties `itemId` and starts the flight.
    void Accept();
    void ConsumeNotification(const std::string& id);
    // Flies each medal of `medals` to endPos, 0.05 s apart, then empties `medals`.
    engine::Task StartFlyingEvent();

  private:
    void OnCatalog(const services::ItemInstance& item, const std::vector<services::CatalogItem>& catalog);
};

}  // namespace game
