/*
 * Builds the prize list from the player's inventory and the catalogue. An inventory arrives
 * through the data service's notification or a direct fetch, OnInventory drops the old slots if
 * the content changed, GetCatalog asks for the catalogue, and AddSlots creates a slot for each
 * match. catalogRequest_ ties each catalogue answer to the inventory that asked for it. Claiming
 * takes two presses: the slot's button arms the shared claimButton through SetClaim, and
 * claimButton then runs the claim.
 */
#include "game/prizes/PricesMenu.h"
#include "game/core/UserData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/LayoutLink.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/core/Singleton.h"
#include "game/core/UIManager.h"
#include "game/leaderboards/NotificationScreen.h"
#include "game/prizes/PriceSlot.h"
#include "game/ui/UIHomeScreen.h"
#include "game/ui/UIHomeScreenManager.h"
#include "services/Services.h"
#include "services/backend/GameBackend.h"

namespace game {

namespace {

services::GameBackend& Backend() {
    return *services::Services::Get().gameBackend;
}

// The value of a custom-data key; empty when the item has no such entry (or no custom data).
std::string Entry(const services::ItemInstance& item, const std::string& key) {
    if (!item.CustomData) return {};
    auto it = item.CustomData->find(key);
    return it == item.CustomData->end() ? std::string() : it->second;
}

// Tells an absent key from one with an empty value, which Entry returns alike.
bool HasEntry(const services::ItemInstance& item, const std::string& key) {
    return item.CustomData && item.CustomData->contains(key);
}

}  // namespace

void PricesMenu::Awake() {
    // Connected before Start sends the first fetch, so that fetch's notification is not missed.
    // Without a data service inventory_ stays unconnected, and CheckForPrices hands the inventory
    // over itself.
    if (auto* context = Singleton::Instance(); context && context->DataUser())
        inventory_ = context->DataUser()->OnInventory.Connect(
            engine::Guard(this, [this](const services::Inventory& inventory) { OnInventory(inventory); }));
}

void PricesMenu::Start() {
    CheckForPrices();
    if (homeManager) shown_ = homeManager->OnShowScreen.Connect<&PricesMenu::OnShowScreen>(this);
}

void PricesMenu::OnShowScreen(UIHomeScreen* screen) {
    if (screen && screen->Category == UIHomeScreenType::Notifications) CheckForPrices();
}

void PricesMenu::CheckForPrices() {
    auto ok = engine::Guard(this, [this](const services::Inventory& inventory) {
        inventoryBackoff_.Reset();
        // Through the player data service the notification already built the list.
        if (!inventory_.connected()) OnInventory(inventory);
    });
    // A failed read leaves the current list standing and tries again after the back-off wait.
    auto fail = engine::Guard(this, [this](const services::Error& error) {
        engine::Log::Warning("Prizes: the inventory could not be read: " + error.message);
        inventoryBackoff_.Retry(engine::Guard(this, [this] { CheckForPrices(); }));
    });
    if (auto* context = Singleton::Instance(); context && context->DataUser())
        context->DataUser()->FetchInventory(ok, fail);
    else
        Backend().FetchInventory(ok, fail);
}

void PricesMenu::OnInventory(const services::Inventory& inventory) {
    // A fingerprint of what the list shows: a claimed item a1 followed by an unclaimed b2 gives
    // "a1=True;b2;". The claim state is part of it, so a change of that state alone also rebuilds
    // the list.
    std::string items;
    for (const auto& item : inventory.Inventory) {
        items.append(item.ItemInstanceId);
        if (HasEntry(item, "AlreadyClaimed")) items.append("=").append(Entry(item, "AlreadyClaimed"));
        items.append(";");
    }
    // An empty inventory gives an empty fingerprint, equal to the initial shownItems_. Without
    // built_ the first empty inventory would return here and noRewards would never be switched on.
    if (built_ && items == shownItems_) return;
    built_ = true;
    shownItems_ = items;
    for (engine::GameObject* object : created_) engine::Destroy(object);
    created_.clear();
    // Raised before the empty check, so a catalogue answer still on its way for the old list
    // cannot add slots to an emptied one.
    ++catalogRequest_;
    if (inventory.Inventory.empty()) {
        if (noRewards) noRewards->SetActive(true);
        return;
    }
    if (noRewards) noRewards->SetActive(false);
    GetCatalog(inventory.Inventory);
}

void PricesMenu::GetCatalog(const std::vector<services::ItemInstance>& items) {
    // Only the newest inventory's catalogue answer builds slots.
    const unsigned request = catalogRequest_;
    Backend().FetchCatalog(
        "",
        engine::Guard(this,
                      [this, items, request](const std::vector<services::CatalogItem>& catalog) {
                          if (request != catalogRequest_) return;
                          catalogBackoff_.Reset();
                          AddSlots(items, catalog);
                      }),
        engine::Guard(this, [this, items, request](const services::Error& error) {
            // A failure for an outdated inventory must not schedule a retry, since the newer
            // request runs its own.
            if (request != catalogRequest_) return;
            engine::Log::Warning("Prizes: the catalogue could not be read: " + error.message);
            catalogBackoff_.Retry(engine::Guard(this, [this, items, request] {
                // Checked again after the wait, because a new inventory may have arrived
                // meanwhile.
                if (request == catalogRequest_) GetCatalog(items);
            }));
        }));
}

void PricesMenu::AddSlots(const std::vector<services::ItemInstance>& items,
                          const std::vector<services::CatalogItem>& catalog) {
    // Slots follow inventory order. An item the catalogue does not list gets no slot, and the
    // inner loop does not stop at a match, so an item gets one slot per matching entry.
    for (const auto& item : items) {
        for (const auto& entry : catalog) {
            if (entry.ItemId != item.ItemId) continue;
            if (item.ItemId == kPrizeItemId)
                AddPrize(item);
            else
                AddNotification(item);
        }
        // Depends on the key being present, not on its value: an item with "AlreadyClaimed" set to
        // "False" does not switch the marker on, though AddPrize still leaves its button usable.
        if (!HasEntry(item, "AlreadyClaimed") && notification) notification->SetActive(true);
    }
}

PriceSlot* PricesMenu::Create(const engine::Prefab& prefab, const services::ItemInstance& item) {
    auto* object = prefab ? engine::Instantiate(prefab, slotContainer) : nullptr;
    auto* priceSlot = object ? object->GetComponent<PriceSlot>() : nullptr;
    if (!priceSlot) {
        engine::Log::Error("Prizes: the slot template has no PriceSlot");
        return nullptr;
    }
    // Remembered so that the next rebuild can destroy it.
    created_.push_back(object);
    priceSlot->SetSlot(item);
    // Drops listeners already on the button, leaving the one the caller adds next as the only
    // action.
    if (priceSlot->button) priceSlot->button->onClick.RemoveAllListeners();
    return priceSlot;
}

void PricesMenu::AddPrize(const services::ItemInstance& item) {
    auto* priceSlot = Create(slot, item);
    if (!priceSlot || !priceSlot->button) return;
    // Pressing the slot claims nothing yet; it selects the item and prepares claimButton.
    priceSlot->button->onClick.AddListener(engine::Guard(this, [this, item, priceSlot] {
        pressButtonSlot.Invoke();
        SetClaim(item, item.ItemInstanceId, priceSlot);
    }));
    if (Entry(item, "AlreadyClaimed") == "True") {
        priceSlot->button->SetInteractable(false);
        priceSlot->GraySlot();
    }
}

void PricesMenu::AddNotification(const services::ItemInstance& item) {
    auto* priceSlot = Create(slotNotification, item);
    if (!priceSlot || !priceSlot->button) return;
    // Both texts are read now and copied into the listener, so the press does not depend on the
    // item any more.
    const std::string text = Entry(item, "TermsOrNotification");
    const std::string code = Entry(item, "Code");
    priceSlot->button->onClick.AddListener(engine::Guard(this, [this, code, text] {
        SetClaimNotification();
        if (notifications) notifications->SetCode(code, text);
    }));
}

void PricesMenu::SetClaim(const services::ItemInstance& item, const std::string& instanceID,
                          PriceSlot* priceSlot) {
    // Runs for every selected prize, including those without "NombreDesafio", which get no claim
    // action below.
    if (claim) claim(item);
    ERR_FAIL_NULL(claimButton);
    // claimButton is shared by all prize slots. If the previous selection's listener stayed, one
    // press would claim both prizes.
    claimButton->onClick.RemoveAllListeners();
    if (!HasEntry(item, "NombreDesafio")) return;
    // The listener stays on the shared button while a rebuild may destroy the slot it points to,
    // hence a second Guard on priceSlot besides the one on this menu.
    claimButton->onClick.AddListener(engine::Guard(
        this, engine::Guard(priceSlot, [this, item, instanceID, priceSlot] {
            if (!claimPrice) {
                engine::Log::Warning("Prizes: claiming a prize is not available yet (" + instanceID + ")");
                return;
            }
            claimPrice(item, instanceID);
            // The slot is disabled and greyed as soon as claimPrice returns, ahead of any
            // inventory that reports the claim.
            if (priceSlot->button) priceSlot->button->SetInteractable(false);
            priceSlot->GraySlot();
        })));
}

void PricesMenu::SetClaimNotification() {
    auto* context = Singleton::Instance();
    if (context && context->UIManager()) context->UIManager()->SetPopUp(PopUpType::Notification, true, 0);
}

}  // namespace game
