#include "game/tickets/SetPlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/json/JsonHelper.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/Singleton.h"
#include "game/core/TitleData.h"
#include "game/core/TrivoltaInfo.h"
#include "game/core/UserData.h"
#include "game/ui/OpenHowToPlay.h"
#include "game/widgets/FlyingAsset.h"

namespace game {
void SetPlay::Awake() {
    GetTrivoltaTitleData();
    // The slots follow every balance that arrives, as the header's counter does.
    if (auto* context = Singleton::Instance(); context && context->DataUser())
        inventory_ = context->DataUser()->OnInventory.Connect(
            engine::Guard(this, [this](const services::Inventory& inventory) {
                if (auto it = inventory.VirtualCurrency.find("TK"); it != inventory.VirtualCurrency.end())
                    OnBalance(it->second);
            }));
}

void SetPlay::OnDestroy() {
    inventory_.Disconnect();
}

void SetPlay::SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetPlay::GetAmountTickets() {
    auto* context = Singleton::Instance();
    if (!context || !context->DataUser()) return;
    // OnBalance runs through the inventory notification the answer raises.
    context->DataUser()->GetUserInventory("TK", {});
}

void SetPlay::OnBalance(int balance) {
    // A reward staged for more than the balance holds cannot have arrived whole: show the balance.
    if (balance - ticketAmount < 0) ticketAmount = 0;
    const int n = balance - ticketAmount;
    SetShown(playButton, n >= 5);
    // Every slot is set, not only the filled ones: a balance that went down empties slots too, and
    // the row the play button covers is full.
    for (int i = 0; i < static_cast<int>(tickets.size()); ++i)
        SetShown(tickets[static_cast<size_t>(i)], i < n);
    if (n >= 5) return;
    realTicketAmount = n;
    balanceReceived = true;
}

void SetPlay::Update() {
    if (!textsFilled_) GetTrivoltaTitleData();
    if (balanceReceived && !completed) Animate();
}

void SetPlay::Animate() {
    const int staged = ticketAmount;
    const bool buttonHidden = !playButton || !playButton->activeSelf();
    for (int i = 0; staged > 0 && i < staged && buttonHidden; ++i) {
        const int slot = realTicketAmount + i;
        if (slot >= static_cast<int>(tickets.size())) break;
        engine::GameObject* target = tickets[static_cast<size_t>(slot)];
        if (!flyingTicket || !target) continue;
        engine::Transform* parent = flyingTicketPos ? flyingTicketPos->parent() : transform();
        engine::GameObject* flying = engine::Instantiate(flyingTicket, parent ? parent : transform());
        auto* asset = flying ? flying->GetComponent<FlyingAsset>() : nullptr;
        if (!asset) continue;
        if (flyingTicketPos) flying->transform()->SetPosition(flyingTicketPos->position());
        asset->StartFlying(target->transform(),
                           slot + 1 >= 5 && playButton ? playButton->transform() : nullptr);
    }
    ticketAmount = 0;
    completed = true;
}

void SetPlay::GetTrivoltaTitleData() {
    auto* context = Singleton::Instance();
    TitleData* title = context ? context->DataTitle() : nullptr;
    if (!title || !title->Data) {
        // Asked for once; Update fills the texts as soon as the data is there.
        if (!refreshAsked_) {
            refreshAsked_ = true;
            GameEvents::RefreshTitleData();
        }
        return;
    }
    textsFilled_ = true;
    auto it = title->Data->find("InfoTrivolta");
    if (it == title->Data->end()) return;
    for (const TrivoltaInfo& info : engine::JsonHelper::FromJson<TrivoltaInfo>(it->second)) {
        if (playDesc) playDesc->SetText(info.Descripcion);
        if (infoText) infoText->SetText(info.Info);
        if (howToPlay) howToPlay->OpenOnStart();
    }
}

}  // namespace game
