#pragma once
// The poller of leaderboard results: every 60 s (and on its first frame) it reads the inventory and
// adds a row, with its medal, for each new item that the "TrofeoLeaderboard" catalogue lists,
// opening the window for it; rows already shown stay as they are (an open window is not rebuilt
// nor faded in again), and rows of items no longer held go. Accept consumes the pending items
// ("ConsumeItem") and flies every row's medal to endPos; a medal waits hidden until its flight, and
// goes with its row.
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

    // Asks for the inventory and, per item not shown yet, for the catalogue; each catalogue answer
    // adds its rows when it arrives. Failures wait for the next poll.
    void CheckForNotification();
    // Puts the rank's medal into the row and creates its flying medal (hidden until it flies).
    void InstanceMedals(int positionInt, LeaderboardNotificationSlot* slot);
    // Consumes every pending id (not awaited), empties `itemId` and starts the flight.
    void Accept();
    void ConsumeNotification(const std::string& id);
    // Run when a consumption is confirmed (the layout refreshes the medal counters).
    engine::ActionList<> consumed;
    // Flies each medal of `medals` to endPos, 0.05 s apart, then empties `medals`.
    engine::Task StartFlyingEvent();

  private:
    void OnCatalog(const services::ItemInstance& item, const std::vector<services::CatalogItem>& catalog);
    void RemoveRow(size_t i);

    std::vector<std::string> slotItems_;    // the item instance of each row of `slots`
    std::vector<FlyingAsset*> slotMedals_;  // the flying medal of each row, null once flown or for none
};

}  // namespace game
