#pragma once
// The prize screen ("Premios"): on its first frame it fetches the inventory and the default
// catalogue and adds one slot per owned item the catalogue knows, in inventory order. "Premio
// Trivolta" items are prizes (pressing one prepares its claim); every other item is a notification
// that opens the Notification pop-up with its "TermsOrNotification" text and "Code". An item whose
// custom data has no "AlreadyClaimed" entry shows the new-prize badge, which this screen never hides.
// Failed fetches are repeated with the shared back-off, without limit. The list follows every
// inventory the player data service receives (the notification poll reads one a minute): when the
// owned items or their claimed marks changed, the slots are built again, so a prize granted while
// the game runs appears. With `homeManager` set, the inventory is also read each time the tab comes
// into view, so a prize the player was told about shows when they look, not up to a minute later.
//
// The claim itself belongs to the claim screen and its sender: the layout hands them over as
// `claim` (fills the claim screen for an item) and `claimPrice` (starts the claim of an item
// instance). Without `claimPrice` the claim button only logs that claims are not available yet.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/net/Backoff.h"
#include "services/backend/BackendRecords.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class NotificationScreen;
class PriceSlot;
class UIHomeScreen;
class UIHomeScreenManager;

class PricesMenu : public engine::Component {
  public:
    static constexpr const char* kPrizeItemId = "Premio Trivolta";

    // Both prefabs must carry a PriceSlot.
    engine::Prefab slot;
    engine::Prefab slotNotification;
    engine::Transform* slotContainer = nullptr;
    engine::GameObject* noRewards = nullptr;
    engine::GameObject* notification = nullptr;
    // Raised when a prize slot is pressed, before its claim is prepared.
    engine::ActionList<> pressButtonSlot;
    std::function<void(const services::ItemInstance& item)> claim;
    engine::Button* claimButton = nullptr;
    std::function<void(const services::ItemInstance& item, const std::string& instanceID)> claimPrice;
    NotificationScreen* notifications = nullptr;
    UIHomeScreenManager* homeManager = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override { inventory_.Disconnect(); }

    void CheckForPrices();
    void GetCatalog(const std::vector<services::ItemInstance>& items);
    // Fills the claim screen and gives its button the claim of this instance; a prize without
    // "NombreDesafio" gets a button that does nothing.
    void SetClaim(const services::ItemInstance& item, const std::string& instanceID, PriceSlot* priceSlot);
    void SetClaimNotification();

  private:
    void AddSlots(const std::vector<services::ItemInstance>& items,
                  const std::vector<services::CatalogItem>& catalog);
    void AddPrize(const services::ItemInstance& item);
    void AddNotification(const services::ItemInstance& item);
    [[nodiscard]] PriceSlot* Create(const engine::Prefab& prefab, const services::ItemInstance& item);
    void OnInventory(const services::Inventory& inventory);
    void OnShowScreen(UIHomeScreen* screen);
    engine::ScopedConnection shown_;

    engine::ScopedConnection inventory_;
    std::string shownItems_;  // the owned items and their claimed marks the slots were built from
    bool built_ = false;
    std::vector<engine::GameObject*> created_;
    unsigned catalogRequest_ = 0;

    engine::Backoff inventoryBackoff_, catalogBackoff_;
};

}  // namespace game
